#include "plugin/pattern_cache.h"

#include <cstring>

namespace plok {

namespace {

bool sameText(const char* a, const char* b) {
    if (a == b) return true;
    return a && b && std::strcmp(a, b) == 0;
}

bool sameRudiments(const Settings& a, const Settings& b) {
    return a.rudimentA == b.rudimentA && a.rudimentB == b.rudimentB && sameText(a.textA, b.textA) &&
           a.perBeatA == b.perBeatA && sameText(a.textB, b.textB) && a.perBeatB == b.perBeatB;
}

} // namespace

bool sameSettings(const Settings& a, const Settings& b) {
    return a.rudimentA == b.rudimentA && a.rudimentB == b.rudimentB && a.blend == b.blend &&
           a.amount == b.amount && a.seed == b.seed && a.evolve == b.evolve &&
           a.mutate == b.mutate && a.phase == b.phase && a.drift == b.drift && a.grid == b.grid &&
           a.rotate == b.rotate && a.reverse == b.reverse && a.invert == b.invert &&
           sameText(a.textA, b.textA) && a.perBeatA == b.perBeatA && sameText(a.textB, b.textB) &&
           a.perBeatB == b.perBeatB;
}

const Pattern& PatternCache::get(const Settings& settings, std::int64_t loop) {
    // The notation texts are not owned: a kept pattern is only trusted for library rudiments.
    const bool reusable = !settings.textA && !settings.textB;
    if (!reusable || !loaded_ || !sameSettings(settings, settings_)) {
        for (Entry& entry : entries_)
            entry.valid = false;
        // Parsing the rudiments is most of a compile: redo it only when they change.
        if (!reusable || !loaded_ || !sameRudiments(settings, settings_))
            loadRudiments(settings, scratch_);
        loaded_ = reusable;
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
    victim->valid = reusable;
    victim->loop = loop;
    victim->lastUse = ++uses_;
    return victim->pattern;
}

} // namespace plok
