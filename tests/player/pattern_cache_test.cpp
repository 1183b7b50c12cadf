// The player's compiled-pattern cache: a kept pattern is exactly what compiling afresh gives.
#include "engine/compiler.h"
#include "engine/custom.h"
#include "engine/library.h"
#include "player/pattern_cache.h"
#include "support/own_rudiment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace plok::test {
namespace {

// Every slot of a loop, as a caller that plays the whole loop asks for it.
const Pattern& whole(PatternCache& cache, const Settings& settings, std::int64_t loop) {
    return cache.get(settings, loop, 0, kMaxSlots);
}

// Kept slots are exactly what compiling afresh gives, through changes of settings and a walk
// over loops and ranges of slots in any order, as blocks ask for them.
TEST(PatternCache, KeptSlotsEqualFreshCompiles) {
    PatternCache cache;
    static Pattern fresh;
    static Scratch scratch;
    std::mt19937 random(11);
    Settings settings;
    for (int step = 0; step < 600; ++step) {
        if (step % 37 == 0) {
            settings.rudimentA = static_cast<int>(random() % 119);
            settings.rudimentB = static_cast<int>(random() % 119);
            settings.blend = static_cast<int>(random() % 9);
        }
        if (step % 11 == 0) {
            settings.evolve = random() % 2;
            settings.drift = static_cast<int>(random() % 4);
            settings.mutate = (random() % 5) / 10.0;
            settings.seed = 1 + static_cast<int>(random() % 999);
        }
        const std::int64_t loop = static_cast<std::int64_t>(random() % 9) - 2;
        const auto first = static_cast<std::int32_t>(random() % 40) - 4;
        const auto end = first + static_cast<std::int32_t>(random() % 12);
        const Pattern& kept = cache.get(settings, loop, first, end);
        compile(settings, loop, fresh, scratch);
        ASSERT_EQ(kept.length, fresh.length);
        ASSERT_EQ(kept.perBeat, fresh.perBeat);
        for (int i = std::max(first, 0); i < std::min(end, fresh.length); ++i) {
            ASSERT_EQ(kept.slots[i].count, fresh.slots[i].count) << step;
            ASSERT_EQ(std::memcmp(kept.slots[i].strokes, fresh.slots[i].strokes,
                                  sizeof(Stroke) * fresh.slots[i].count),
                      0)
                << step;
        }
    }
}

bool samePattern(const Pattern& a, const Pattern& b) {
    if (a.length != b.length || a.perBeat != b.perBeat) return false;
    for (int i = 0; i < a.length; ++i)
        if (a.slots[i].count != b.slots[i].count ||
            std::memcmp(a.slots[i].strokes, b.slots[i].strokes,
                        sizeof(Stroke) * a.slots[i].count) != 0)
            return false;
    return true;
}

// A change of any one field of the settings, and nothing else, gives the freshly compiled
// pattern, never the kept one. The changes alter the pattern, so a cache that overlooked the
// field would fail here.
TEST(PatternCache, EveryFieldOfTheSettingsCounts) {
    static const char kText[] = "R L R R L R L L";
    struct Row {
        const char* field;
        bool texts; // start from own rudiments
        void (*change)(Settings&);
        bool alters = true; // the change alters the pattern
    };
    const Row rows[] = {
        {"rudimentA", false, [](Settings& s) { s.rudimentA = 0; }},
        {"rudimentB", false, [](Settings& s) { s.rudimentB = 3; }},
        {"blend", false, [](Settings& s) { s.blend = kBlendHocket; }},
        {"amount", false, [](Settings& s) { s.amount = 0.9; }},
        {"seed", false, [](Settings& s) { s.seed = 2; }},
        {"evolve", false, [](Settings& s) { s.evolve = false; }},
        {"mutate", false, [](Settings& s) { s.mutate = 0.7; }},
        {"phase", false, [](Settings& s) { s.phase = 2; }},
        {"drift", false, [](Settings& s) { s.drift = 1; }},
        {"grid", false, [](Settings& s) { s.grid = 3; }},
        {"rotate", false, [](Settings& s) { s.rotate = 2; }},
        {"reverse", false, [](Settings& s) { s.reverse = true; }},
        {"invert", false, [](Settings& s) { s.invert = true; }},
        {"customA", false, [](Settings& s) { s.customA = ownRudiment(kText); }},
        {"customA's per-beat", true, [](Settings& s) { s.customA = ownRudiment(kText, 3); }},
        {"customB", false, [](Settings& s) { s.customB = ownRudiment(kText); }},
        // The blends read B step by step whatever its steps per beat: no pattern shows the
        // change, yet the settings differ.
        {"customB's per-beat", true, [](Settings& s) { s.customB = ownRudiment(kText, 3); }, false},
    };
    static Pattern before, after;
    static Scratch scratch;
    for (const Row& row : rows) {
        Settings base;
        base.blend = kBlendMorph;
        base.evolve = true;
        base.mutate = 0.3;
        base.phase = 1;
        base.drift = 2;
        base.rotate = 1;
        if (row.texts) base.customA = base.customB = ownRudiment(kText);
        Settings changed = base;
        row.change(changed);
        constexpr std::int64_t loop = 3;
        compile(base, loop, before, scratch);
        compile(changed, loop, after, scratch);
        if (row.alters) {
            ASSERT_FALSE(samePattern(before, after)) << row.field << " does not alter the pattern";
        }
        PatternCache cache;
        ASSERT_TRUE(samePattern(whole(cache, base, loop), before)) << row.field;
        EXPECT_TRUE(samePattern(whole(cache, changed, loop), after)) << row.field;
    }
}

// Own rudiments are compared by address: one changed in place is seen only after forget.
TEST(PatternCache, ForgetDropsWhatAnOwnRudimentChangedInPlaceMadeStale) {
    static CustomRudiment custom;
    ParseError error;
    ASSERT_TRUE(makeCustom("R L R R", 4, custom, error));
    Settings settings;
    settings.customA = &custom.pattern;
    PatternCache cache;
    ASSERT_EQ(whole(cache, settings, 0).length, 4);
    ASSERT_TRUE(makeCustom("K K K K K K", 4, custom, error));
    EXPECT_EQ(whole(cache, settings, 0).length, 4) << "kept, as the settings look the same";
    cache.forget();
    EXPECT_EQ(whole(cache, settings, 0).length, 6);
}

} // namespace
} // namespace plok::test
