#include "player/pattern_cache.h"

#include <tuple>

namespace plok {

namespace {

// The fields loadRudiments reads.
auto rudimentsOf(const Settings& s) {
    return std::tie(s.rudimentA, s.customA, s.rudimentB, s.customB);
}

} // namespace

const Pattern& PatternCache::get(const Settings& settings, std::int64_t loop) {
    if (!loaded_ || settings != settings_) {
        for (Entry& entry : entries_)
            entry.valid = false;
        // Parsing the rudiments is most of a compile: redo it only when they change.
        if (!loaded_ || rudimentsOf(settings) != rudimentsOf(settings_))
            loadRudiments(settings, scratch_);
        loaded_ = true;
        settings_ = settings;
    }
    lastLoop_ = loop;
    Entry* victim = &entries_[0];
    for (Entry& entry : entries_) {
        if (entry.valid && entry.loop == loop) {
            entry.lastUse = ++uses_;
            return entry.pattern;
        }
        if (!entry.valid || (victim->valid && entry.lastUse < victim->lastUse)) victim = &entry;
    }
    compileLoaded(settings, loop, victim->pattern, scratch_);
    victim->valid = true;
    victim->loop = loop;
    victim->lastUse = ++uses_;
    return victim->pattern;
}

} // namespace plok
