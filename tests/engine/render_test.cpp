#include "engine/render.h"

#include "engine/compiler.h"
#include "engine/library.h"
#include "engine/notation.h"
#include "engine/params.h"
#include "support/own_rudiment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace plok {
namespace {

using test::ownRudiment;

struct Hit {
    double beat;
    int voice;
    int velocity;
};

std::vector<Hit> hitsOf(const char* notation, int perBeat, const Timing& timing,
                        std::int64_t loop = 0) {
    auto pattern = std::make_unique<Pattern>();
    ParseError error;
    EXPECT_TRUE(parse(notation, *pattern, error)) << notation << ": " << error.message;
    pattern->perBeat = perBeat;
    std::vector<Hit> hits;
    forEachHit(*pattern, timing, loop, [&](double beat, int voice, int velocity) {
        hits.push_back({beat, voice, velocity});
    });
    return hits;
}

// Settings that play one custom notation through blend "A".
Settings playing(const char* notation, int perBeat = 4) {
    Settings settings;
    settings.customA = ownRudiment(notation, perBeat);
    return settings;
}

void expectNotes(const std::vector<NoteEvent>& actual, const std::vector<NoteEvent>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].beat, expected[i].beat) << "note " << i;
        EXPECT_EQ(actual[i].note, expected[i].note) << "note " << i;
        EXPECT_EQ(actual[i].velocity, expected[i].velocity) << "note " << i;
    }
}

TEST(Jitter, MatchesTheReferenceValues) {
    struct Case {
        std::uint64_t index, stream;
        std::int64_t loop;
        std::int32_t seed;
        double expected;
    };
    for (const Case& c : {Case{0, kVelocityStream, 0, 1, 0.44991339349438975},
                          Case{0, kTimeStream, 0, 1, 0.34282484946147074},
                          Case{17, kVelocityStream, 3, 42, 0.2639055287185059},
                          Case{17, kTimeStream, 3, 42, 0.006571103228273145}})
        EXPECT_EQ(jitter(c.index, c.stream, c.loop, c.seed), c.expected) << c.index;
}

TEST(Jitter, StaysInRangeForExtremeInputs) {
    for (std::int64_t loop : {std::int64_t{-1}, INT64_MIN, INT64_MAX})
        for (std::int32_t seed : {0, -1, INT32_MIN, INT32_MAX}) {
            const double value = jitter(4095, kTimeStream, loop, seed);
            EXPECT_GE(value, -1.0);
            EXPECT_LT(value, 1.0);
        }
}

TEST(ForEachHit, PlacesStrokesOnTheGridWithLevelVelocities) {
    const auto hits = hitsOf(">R (L) R+K .@", 4, Timing{});
    const std::vector<Hit> expected = {{0.0, kRight, 120},
                                       {0.25, kLeft, 36},
                                       {0.5, kRight, 84},
                                       {0.5, kKick, 84},
                                       {0.875, kCall, 84}};
    ASSERT_EQ(hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].beat, expected[i].beat) << i;
        EXPECT_EQ(hits[i].voice, expected[i].voice) << i;
        EXPECT_EQ(hits[i].velocity, expected[i].velocity) << i;
    }
}

TEST(ForEachHit, BuzzBouncesSpreadAcrossTheSubPositionAndFade) {
    struct Case {
        std::int32_t bounces;
        std::vector<int> velocities;
    };
    for (const Case& c :
         {Case{2, {84, 59}}, Case{1, {84, 59}}, Case{6, {84, 76, 67, 59, 50, 42}}}) {
        Timing timing;
        timing.buzzBounces = c.bounces;
        const auto hits = hitsOf("RR~", 2, timing); // the buzz takes the second half of a half beat
        ASSERT_EQ(hits.size(), c.velocities.size() + 1) << c.bounces;
        const int n = static_cast<int>(c.velocities.size());
        for (int l = 0; l < n; ++l) {
            EXPECT_DOUBLE_EQ(hits[1 + l].beat, 0.25 + l * 0.25 / n) << c.bounces << " " << l;
            EXPECT_EQ(hits[1 + l].velocity, c.velocities[l]) << c.bounces << " " << l;
        }
    }
}

TEST(ForEachHit, GracesSoundBeforeTheEarliestMainStrokeOfTheirSlot) {
    Timing timing;
    timing.graceGap = 0.05;
    timing.graceVelocity = 40;
    const auto hits = hitsOf("lR .llR", 4, timing);
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_DOUBLE_EQ(hits[0].beat, -0.05); // before the loop: render clamps it
    EXPECT_EQ(hits[0].velocity, 40);
    EXPECT_EQ(hits[0].voice, kLeft);
    // Slot 1's main stroke sits half a step in: its drag leads up to it.
    const double main = 0.25 + 0.125;
    EXPECT_DOUBLE_EQ(hits[2].beat, main - 0.10);
    EXPECT_DOUBLE_EQ(hits[3].beat, main - 0.05);
    EXPECT_DOUBLE_EQ(hits[4].beat, main);
    EXPECT_EQ(hits[4].velocity, 84);
}

TEST(ForEachHit, SwingAndRateMoveSlotsButNotGraceGaps) {
    struct Case {
        double rate, swing;
        std::vector<double> beats; // of "R lR R"
    };
    for (const Case& c :
         {Case{1.0, 0.0, {0.0, 0.2, 0.25, 0.5}}, Case{1.0, 0.5, {0.0, 0.325, 0.375, 0.5}},
          Case{2.0, 0.0, {0.0, 0.075, 0.125, 0.25}}, Case{0.5, 0.25, {0.0, 0.575, 0.625, 1.0}}}) {
        Timing timing;
        timing.rate = c.rate;
        timing.swing = c.swing;
        const auto hits = hitsOf("R lR R", 4, timing);
        ASSERT_EQ(hits.size(), c.beats.size());
        for (size_t i = 0; i < hits.size(); ++i)
            EXPECT_DOUBLE_EQ(hits[i].beat, c.beats[i]) << c.rate << " " << c.swing << " " << i;
    }
}

TEST(ForEachHit, VelocitiesAreRoundedHalfAwayAndClampedToPlayableValues) {
    Timing timing;
    timing.levelVelocity[kGhost] = -20;
    timing.levelVelocity[kTap] = 200;
    timing.levelVelocity[kAccent] = 0;
    auto hits = hitsOf("(R) R >R", 4, timing);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].velocity, 1);
    EXPECT_EQ(hits[1].velocity, 127);
    EXPECT_EQ(hits[2].velocity, 1);

    timing = Timing{};
    timing.buzzBounces = 4;
    timing.levelVelocity[kTap] =
        85; // bounce 1 of 4: 0.85 * 85 = 72.25; bounce 3: 0.55 * 85 = 46.75
    hits = hitsOf("R~", 4, timing);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[1].velocity, 72);
    EXPECT_EQ(hits[3].velocity, 47);
}

TEST(ForEachHit, HumanisationIsKeyedBySlotStrokeLoopAndSeed) {
    Timing timing;
    timing.humanVelocity = 10;
    timing.humanTime = 0.02;
    timing.seed = 7;
    for (std::int64_t loop : {0, 5}) {
        const auto hits = hitsOf("R R+L~", 4, timing, loop);
        ASSERT_EQ(hits.size(), 1u + 1u + 6u);
        // Slot 1, stroke 1 (the buzz): every bounce shares the stroke's two draws.
        const std::uint64_t index = 1 * 16 + 1;
        const double hv = 10 * jitter(index, kVelocityStream, loop, 7);
        const double ht = 0.02 * jitter(index, kTimeStream, loop, 7);
        for (int l = 0; l < 6; ++l) {
            EXPECT_DOUBLE_EQ(hits[2 + l].beat, ht + 0.25 + l * 0.25 / 6) << loop << " " << l;
            EXPECT_EQ(hits[2 + l].velocity, std::lround((1 - 0.6 * l / 6) * (84 + hv)));
        }
        const double ht0 = 0.02 * jitter(0, kTimeStream, loop, 7);
        EXPECT_DOUBLE_EQ(hits[0].beat, ht0);
    }
}

// The reach is what lets the player walk only the slots near a block, so no compiled pattern
// may put a note outside it: every library entry through blends and every transform, and a
// custom slot of eleven graces, at the widest timing the parameters allow.
TEST(ForEachHit, EveryNoteStaysWithinItsSlotsReach) {
    static Pattern pattern;
    static Scratch scratch;
    const double slowBpm = 20;
    Timing timing;
    timing.swing = 0.5;
    timing.graceGap = msToBeats(80, slowBpm);
    timing.humanTime = msToBeats(20, slowBpm);
    timing.humanVelocity = 30;
    timing.buzzBounces = 12;
    const char* const graces = "rlrlrlrlrlrR~ (R+L~+K) - - - - - (rR l@) llR";
    for (int a = -1; a < kLibrarySize; ++a) {
        Settings settings;
        settings.rudimentA = std::max(a, 0);
        if (a < 0) settings.customA = ownRudiment(graces);
        settings.rudimentB = (a * 37 + 60) % kLibrarySize;
        settings.blend = (a + 9) % 9;
        settings.mutate = 1;
        settings.evolve = true;
        settings.drift = 1;
        settings.rotate = (a + 1) % 7;
        settings.reverse = a % 2 == 0;
        settings.invert = true;
        timing.rate = kRates[(a + 3) % 3];
        for (std::int64_t loop : {0, 1, -3}) {
            compile(settings, loop, pattern, scratch);
            ASSERT_GT(pattern.length, 0) << a;
            const double step = stepLength(pattern, timing.rate);
            const SlotReach reach = slotReach(timing, step);
            for (int i = 0; i < pattern.length; ++i) {
                forEachHitOfSlots(pattern, timing, loop, i, i + 1, [&](double beat, int, int) {
                    EXPECT_GE(beat, i * step - reach.before) << a << " slot " << i;
                    EXPECT_LE(beat, (i + 1) * step + reach.after) << a << " slot " << i;
                });
            }
        }
    }
}

TEST(Render, LoopsFollowEachOtherByTheirOwnLength) {
    // Evolve makes every loop draw its own mutations, so the loops differ.
    Settings settings;
    settings.mutate = 0.4;
    settings.evolve = true;
    const Timing timing;
    const Keys keys;
    const auto notes = render(settings, timing, keys, 4);

    auto pattern = std::make_unique<Pattern>();
    auto scratch = std::make_unique<Scratch>();
    std::vector<NoteEvent> expected;
    double start = 0.0;
    for (int loop = 0; loop < 4; ++loop) {
        compile(settings, loop, *pattern, *scratch);
        forEachHit(*pattern, timing, loop, [&](double beat, int voice, int velocity) {
            expected.push_back({beat + start, keys.notes[voice], velocity});
        });
        start += pattern->length * stepLength(*pattern, timing.rate);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; });
    ASSERT_GT(start, 0.0);
    expectNotes(notes, expected);
}

// A beat is the double nearest its exact value, which the tools print as its decimal: summed from
// rounded parts, slot 3 with 28 % swing lands on 3.2800000000000002, and loop 1's grace 7 ms
// before beat 2.5 (at 120 bpm) on 2.4859999999999998.
TEST(Render, BeatsAreTheDoublesNearestTheirExactValues) {
    const struct {
        const char* notation;
        int perBeat;
        double swing;
        double graceGapMs;
        int loops;
        std::vector<double> lastLoop; // the beats of the last loop, exactly
    } cases[] = {
        {"R R R R", 1, 0.28, 22.0, 1, {0.0, 1.28, 2.0, 3.28}},
        {"R R R R", 1, 0.24, 22.0, 5, {16.0, 17.24, 18.0, 19.24}},
        {"R lR R R", 2, 0.0, 7.0, 2, {2.0, 2.486, 2.5, 3.0, 3.5}},
    };
    for (const auto& c : cases) {
        Timing timing;
        timing.swing = c.swing;
        timing.graceGap = msToBeats(c.graceGapMs, 120.0);
        const auto notes = render(playing(c.notation, c.perBeat), timing, Keys{}, c.loops);
        ASSERT_GE(notes.size(), c.lastLoop.size()) << c.notation;
        const std::size_t from = notes.size() - c.lastLoop.size();
        for (std::size_t i = 0; i < c.lastLoop.size(); ++i)
            EXPECT_EQ(notes[from + i].beat, c.lastLoop[i]) << c.notation << " note " << i;
    }
}

TEST(Render, OddLengthPatternsRestartTheirSwingEveryLoop) {
    Timing timing;
    timing.swing = 0.5;
    const auto notes = render(playing("R L R"), timing, Keys{}, 2);
    std::vector<NoteEvent> expected;
    for (double beat : {0.0, 0.375, 0.5, 0.75, 1.125, 1.25})
        expected.push_back({beat, 38, 84});
    expectNotes(notes, expected);
}

TEST(Render, MergesSameKeyNotesAtTheSameBeat) {
    struct Case {
        const char* notation;
        Keys keys;
        double humanTime;
        std::vector<NoteEvent> expected;
    };
    const Keys snare;                          // R and L both 38
    const Keys sideStick = {{38, 37, 36, 78}}; // R 38, L 37
    const std::vector<Case> cases = {
        {"R+>R", snare, 0.0, {{0.0, 38, 120}}},
        {">R+L", snare, 0.0, {{0.0, 38, 120}}},
        {"R+L", sideStick, 0.0, {{0.0, 38, 84}, {0.0, 37, 84}}},
        {"R+K", snare, 0.0, {{0.0, 38, 84}, {0.0, 36, 84}}},
    };
    for (const Case& c : cases) {
        Timing timing;
        timing.humanTime = c.humanTime;
        SCOPED_TRACE(c.notation);
        expectNotes(render(playing(c.notation), timing, c.keys, 1), c.expected);
    }

    // Drawn apart in time, the two strokes both stay.
    Timing humanised;
    humanised.humanTime = 0.01;
    const auto notes = render(playing("R+>R"), humanised, snare, 1);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].beat, notes[1].beat);
}

TEST(Render, SilencedVoicesPlayNothing) {
    const Settings settings = playing("R+K @ R+K+@");
    struct Case {
        Keys keys;
        std::vector<NoteEvent> expected;
    };
    const std::vector<Case> cases = {
        {Keys{},
         {{0.0, 38, 84},
          {0.0, 36, 84},
          {0.25, 78, 84},
          {0.5, 38, 84},
          {0.5, 36, 84},
          {0.5, 78, 84}}},
        {{{38, 38, -1, 78}}, {{0.0, 38, 84}, {0.25, 78, 84}, {0.5, 38, 84}, {0.5, 78, 84}}},
        {{{38, 38, 36, -1}}, {{0.0, 38, 84}, {0.0, 36, 84}, {0.5, 38, 84}, {0.5, 36, 84}}},
        {{{-1, 38, 36, 78}}, {{0.0, 36, 84}, {0.25, 78, 84}, {0.5, 36, 84}, {0.5, 78, 84}}},
    };
    for (const Case& c : cases)
        expectNotes(render(settings, Timing{}, c.keys, 1), c.expected);
}

TEST(Render, AGraceBeforeTheFirstLoopLandsOnBeatZero) {
    Timing timing;
    timing.graceGap = 0.5;
    // On another key than its main stroke the grace stays a note of its own ...
    expectNotes(render(playing("lR R"), timing, {{50, 38, 36, 78}}, 1),
                {{0.0, 38, 52}, {0.0, 50, 84}, {0.25, 50, 84}});
    // ... on the same key it merges into the main stroke; a later loop's grace is not clamped.
    timing.graceGap = 0.1;
    expectNotes(render(playing("lR R"), timing, Keys{}, 2),
                {{0.0, 38, 84}, {0.25, 38, 84}, {0.4, 38, 52}, {0.5, 38, 84}, {0.75, 38, 84}});
}

TEST(Render, NothingForNoLoopsOrAnEmptyPattern) {
    EXPECT_TRUE(render(playing("R L"), Timing{}, Keys{}, 0).empty());
    EXPECT_TRUE(render(playing("R L"), Timing{}, Keys{}, -3).empty());
    static const Pattern empty;
    Settings emptyA;
    emptyA.customA = &empty;
    EXPECT_TRUE(render(emptyA, Timing{}, Keys{}, 4).empty());
    EXPECT_FALSE(render(Settings{}, Timing{}, Keys{}, 1).empty());
}

TEST(FillTimingAndKeys, FollowsTheParametersAndTheTempo) {
    auto params = std::make_unique<Params>();
    const std::pair<std::uint32_t, double> changes[] = {
        {kParamRate, 2},        {kParamSwing, 0.26},  {kParamGraceGap, 30},
        {kParamBuzzBounces, 9}, {kParamGhostVel, 20}, {kParamTapVel, 70},
        {kParamAccentVel, 110}, {kParamGraceVel, 45}, {kParamHumanVel, 12.5},
        {kParamHumanTime, 15},  {kParamSeed, 42},     {kParamVoicing, 3},
        {kParamNoteR, 60},      {kParamKickNote, -1}, {kParamCallNote, 80},
        {kParamGate, 100},      {kParamChannel, 3},   {kParamExportLoops, 16}};
    for (const auto& [id, value] : changes)
        applyParam(*params, id, value);

    Timing timing;
    Keys keys;
    fillTimingAndKeys(*params, 90, timing, keys);
    EXPECT_EQ(timing.rate, 2.0);
    EXPECT_EQ(timing.swing, 0.26);
    EXPECT_DOUBLE_EQ(timing.graceGap, 0.045);
    EXPECT_EQ(timing.buzzBounces, 9);
    EXPECT_EQ(timing.levelVelocity[kGhost], 20);
    EXPECT_EQ(timing.levelVelocity[kTap], 70);
    EXPECT_EQ(timing.levelVelocity[kAccent], 110);
    EXPECT_EQ(timing.graceVelocity, 45);
    EXPECT_EQ(timing.humanVelocity, 12.5);
    EXPECT_DOUBLE_EQ(timing.humanTime, 0.0225);
    EXPECT_EQ(timing.seed, 42);
    // "Snare / Clap" ignores Note R.
    EXPECT_EQ(keys.notes[kRight], 38);
    EXPECT_EQ(keys.notes[kLeft], 39);
    EXPECT_EQ(keys.notes[kKick], -1);
    EXPECT_EQ(keys.notes[kCall], 80);

    applyParam(*params, kParamVoicing, 16);
    applyParam(*params, kParamNoteL, 61);
    fillTimingAndKeys(*params, 90, timing, keys);
    EXPECT_EQ(keys.notes[kRight], 60);
    EXPECT_EQ(keys.notes[kLeft], 61);

    const ExportShape shape = exportShape(*params, 90);
    EXPECT_EQ(shape.loops, 16);
    EXPECT_DOUBLE_EQ(shape.gate, 0.15);
    EXPECT_EQ(shape.channel, 2);
}

TEST(FillTimingAndKeys, DefaultParametersGiveTheDefaultRecords) {
    const auto params = std::make_unique<Params>();
    Timing timing;
    Keys keys;
    fillTimingAndKeys(*params, 120, timing, keys);
    EXPECT_DOUBLE_EQ(timing.graceGap, 0.044);
    EXPECT_EQ(std::vector<int>(keys.notes, keys.notes + 4), (std::vector<int>{38, 38, 36, 78}));
    const ExportShape shape = exportShape(*params, 120);
    EXPECT_EQ(shape.loops, 4);
    EXPECT_DOUBLE_EQ(shape.gate, 0.08);
    EXPECT_EQ(shape.channel, 9);
}

} // namespace
} // namespace plok
