#include "player/pattern_cache.h"

#include <algorithm>
#include <tuple>

namespace plok {

namespace {

// The fields loadRudiments reads.
auto rudimentsOf(const Settings& s) {
    return std::tie(s.rudimentA, s.customA, s.rudimentB, s.customB);
}

} // namespace

// New settings drop every kept slot; only new rudiments are loaded again.
void PatternCache::follow(const Settings& settings) {
    if (loaded_ && settings == settings_) return;
    for (Entry& entry : entries_)
        entry.valid = false;
    if (!loaded_ || rudimentsOf(settings) != rudimentsOf(settings_))
        loadRudiments(settings, scratch_);
    loaded_ = true;
    settings_ = settings;
    shape_ = loopShape(settings_, scratch_);
}

LoopShape PatternCache::shape(const Settings& settings) {
    follow(settings);
    return shape_;
}

// The entry of loop, or the least recently used one, emptied for it.
PatternCache::Entry& PatternCache::entryOf(std::int64_t loop) {
    Entry* victim = &entries_[0];
    for (Entry& entry : entries_) {
        if (entry.valid && entry.loop == loop) return entry;
        if (!entry.valid || (victim->valid && entry.lastUse < victim->lastUse)) victim = &entry;
    }
    victim->valid = true;
    victim->loop = loop;
    victim->compiled.reset();
    return *victim;
}

const Pattern& PatternCache::get(const Settings& settings, std::int64_t loop, std::int32_t first,
                                 std::int32_t end) {
    follow(settings);
    Entry& entry = entryOf(loop);
    entry.lastUse = ++uses_;
    entry.pattern.length = shape_.length;
    entry.pattern.perBeat = shape_.perBeat;
    end = std::min(end, shape_.length);
    // Each run of slots not compiled yet is compiled in one call.
    for (std::int32_t i = std::max(first, 0); i < end;) {
        if (entry.compiled[static_cast<std::size_t>(i)]) {
            ++i;
            continue;
        }
        std::int32_t runEnd = i + 1;
        while (runEnd < end && !entry.compiled[static_cast<std::size_t>(runEnd)])
            ++runEnd;
        compileSlots(settings_, loop, i, runEnd, entry.pattern, scratch_);
        slotsCompiled_ += static_cast<std::uint64_t>(runEnd - i);
        for (std::int32_t j = i; j < runEnd; ++j)
            entry.compiled.set(static_cast<std::size_t>(j));
        i = runEnd;
    }
    return entry.pattern;
}

} // namespace plok
