#include "engine/compiler.h"
#include "engine/library.h"
#include "engine/notation.h"
#include "support/allocation_counter.h"
#include "support/own_rudiment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace plok {
namespace {

using test::ownRudiment;

// Output and working storage are large: one set per test program, off the stack.
struct Compiled {
    Pattern pattern;
    Scratch scratch;
};

Compiled& storage() {
    static Compiled compiled;
    return compiled;
}

const Pattern& compiled(const Settings& settings, std::int64_t loop = 0) {
    Compiled& c = storage();
    compile(settings, loop, c.pattern, c.scratch);
    return c.pattern;
}

std::string compiledText(const Settings& settings, std::int64_t loop = 0) {
    return formatted(compiled(settings, loop));
}

// Single Paradiddle against Flam Tap, Amount 0.5, Seed 1.
Settings paradiddleAndFlamTap(int blend) {
    Settings settings;
    settings.rudimentA = 15;
    settings.rudimentB = 21;
    settings.blend = blend;
    return settings;
}

Settings texts(const char* a, const char* b, int blend, int perBeatA = 4) {
    Settings settings;
    settings.customA = a ? ownRudiment(a, perBeatA) : nullptr;
    settings.customB = b ? ownRudiment(b) : nullptr;
    settings.blend = blend;
    return settings;
}

std::string repeated(const char* word, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::string(i ? " " : "") + word;
    return out;
}

TEST(Compiler, NineBlendsOfParadiddleAndFlamTap) {
    const char* expected[] = {
        ">R L R R >L R L L",    ">R L R R >L R L L >lR R >rL L >lR R >rL L",
        ">R L R R >lR R >rL L", ">lR R >rL L >lR R >rL L",
        ">R R R R >lR R L L",   ">R - rR+>L R+L - R >rL L",
        ">R R L L >R R L L",    ">lR+>L R+L lR+>L R+L >lR+>L R+L lR+>L R+L",
        ">R L R R >L R L L",
    };
    for (int blend = kBlendA; blend <= kBlendChop; ++blend)
        EXPECT_EQ(compiledText(paradiddleAndFlamTap(blend)), expected[blend]) << "blend " << blend;
}

TEST(Compiler, MorphWithEvolveDrawsAnewForEachLoop) {
    Settings settings = paradiddleAndFlamTap(kBlendMorph);
    settings.evolve = true;
    EXPECT_EQ(compiledText(settings, 0), ">lR R >rL R >L R >rL L");
    EXPECT_EQ(compiledText(settings, 1), ">R L R L >L R >rL L");
}

TEST(Compiler, MutateAndChopOfLibraryEntries) {
    Settings mutate;
    mutate.rudimentA = 0;
    mutate.mutate = 1;
    EXPECT_EQ(compiledText(mutate), "(R) rL - L~ (R) rL - LL");

    Settings chop;
    chop.rudimentA = 2;
    chop.blend = kBlendChop;
    EXPECT_EQ(compiledText(chop), "R L R L R L >R - - - - - R L R L R L >L - - - - -");
    EXPECT_EQ(compiled(chop).perBeat, 6);
}

TEST(Compiler, SmallTextsThroughTheVoiceBlends) {
    struct Case {
        const char *a, *b;
        int blend;
        const char* expected;
    };
    const Case cases[] = {
        {"lR", "L", kBlendHocket, "lR+L"},
        {"lL", "L", kBlendHocket, "L"},
        {"lK+R", "@", kBlendHocket, "lR+K"},
        {">lR", "L", kBlendGraft, ">rL"},
        {">lR", "-", kBlendGraft, "-"},
        {"-", "L", kBlendGraft, "L"},
        {"RL", "RL", kBlendDuet, "R+LR+L"},
        {"R L R L R", "K K @ @ K", kBlendSplice, "R L R @ @ K"},
        {"R K @", "L", kBlendChain, "R K @ L"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compiledText(texts(c.a, c.b, c.blend)), c.expected) << c.a << " / " << c.b;
}

TEST(Compiler, LengthsFollowTheSpan) {
    struct Case {
        int lengthA, lengthB, blend, expected;
    };
    const Case cases[] = {
        {200, 200, kBlendChain, 256},   {8, 12, kBlendChimera, 24},   {8, 12, kBlendMorph, 24},
        {255, 254, kBlendChimera, 255}, {255, 254, kBlendMorph, 255}, {3, 5, kBlendHocket, 15},
        {5, 5, kBlendSplice, 6},        {7, 3, kBlendChop, 7},
    };
    for (const Case& c : cases) {
        const std::string a = repeated("R", c.lengthA), b = repeated("L", c.lengthB);
        EXPECT_EQ(compiled(texts(a.c_str(), b.c_str(), c.blend)).length, c.expected)
            << c.lengthA << " x " << c.lengthB << " blend " << c.blend;
    }
    Settings chain;
    chain.rudimentA = 19; // Flam, 4 slots
    chain.rudimentB = 15; // Single Paradiddle, 8 slots
    chain.blend = kBlendChain;
    EXPECT_EQ(compiled(chain).length, 12);
}

TEST(Compiler, AmountPicksTheSourceOfChimeraAndMorph) {
    for (int blend : {kBlendChimera, kBlendMorph}) {
        Settings settings = texts("R K R K", "L @ L", blend);
        settings.amount = 0;
        EXPECT_EQ(compiledText(settings), "R K R K R K R K R K R K") << blend;
        settings.amount = 1;
        EXPECT_EQ(compiledText(settings), "L @ L L @ L L @ L L @ L") << blend;
    }
}

TEST(Compiler, ChopKeepsTheLengthAndDrawsEveryBeatAtFullAmount) {
    Settings settings = texts("R L K @ R L K @ R L", nullptr, kBlendChop, 2);
    settings.amount = 0;
    EXPECT_EQ(compiledText(settings), "R L K @ R L K @ R L");
    settings.amount = 1;
    for (int seed = 1; seed < 30; ++seed) {
        settings.seed = seed;
        const Pattern& pattern = compiled(settings);
        EXPECT_EQ(pattern.length, 10);
        // Every beat is a whole beat of A: two steps that follow each other in A.
        const std::string a = "RLK@RLK@RL";
        for (int beat = 0; beat < 5; ++beat) {
            const std::string pair = formatted(pattern).substr(static_cast<size_t>(beat) * 4, 3);
            const std::string steps{pair[0], pair[2]};
            EXPECT_NE((a + a).find(steps), std::string::npos) << steps;
        }
    }
}

TEST(Compiler, PhaseAndDriftMoveB) {
    Settings settings = texts("R R R R", "R L K @", kBlendChimera);
    settings.amount = 1;
    settings.phase = 1;
    EXPECT_EQ(compiledText(settings), "L K @ R");
    settings.drift = 2;
    const struct {
        std::int64_t loop;
        const char* expected;
    } loops[] = {{0, "L K @ R"}, {1, "L K @ R"},  {2, "K @ R L"},
                 {3, "K @ R L"}, {-1, "L K @ R"}, {-2, "R L K @"}};
    for (const auto& l : loops)
        EXPECT_EQ(compiledText(settings, l.loop), l.expected) << l.loop;
}

TEST(Compiler, GridAndBlendAKeepA) {
    Settings settings;
    settings.rudimentA = 21;
    settings.blend = kBlendA;
    EXPECT_EQ(compiledText(settings), ">lR R >rL L >lR R >rL L");
    EXPECT_EQ(compiled(settings).perBeat, 4);
    settings.grid = 3;
    EXPECT_EQ(compiledText(settings), ">lR R >rL L >lR R >rL L");
    EXPECT_EQ(compiled(settings).perBeat, 3);
    for (int blend : {9, -1, 1000}) {
        settings.blend = blend;
        EXPECT_EQ(compiledText(settings), ">lR R >rL L >lR R >rL L") << blend;
    }
}

TEST(Compiler, EmptyOwnRudimentsAndOutOfRangeRudiments) {
    static const Pattern empty;
    Pattern& out = storage().pattern;
    out.perBeat = 7;
    Settings emptyA = texts(nullptr, "L", kBlendChain);
    emptyA.customA = &empty;
    compile(emptyA, 0, out, storage().scratch);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(out.perBeat, 7);

    Settings emptyB = texts("R K", nullptr, kBlendChain);
    emptyB.customB = &empty;
    EXPECT_EQ(compiledText(emptyB), "R K R K");

    Settings clamped;
    clamped.rudimentA = 500;
    clamped.rudimentB = -4;
    clamped.blend = kBlendChain;
    Settings same;
    same.rudimentA = 118;
    same.rudimentB = 0;
    same.blend = kBlendChain;
    EXPECT_EQ(compiledText(clamped), compiledText(same));
}

TEST(Compiler, EvolveChangesLoopsButEachLoopStandsAlone) {
    Settings settings = paradiddleAndFlamTap(kBlendMorph);
    EXPECT_EQ(compiledText(settings, 0), compiledText(settings, 17));
    settings.evolve = true;
    settings.mutate = 0.3;
    settings.drift = 3;
    const std::string fresh = compiledText(settings, 5);
    for (int loop = 0; loop < 5; ++loop)
        compiled(settings, loop);
    EXPECT_EQ(compiledText(settings, 5), fresh);
    EXPECT_NE(compiledText(settings, 4), fresh);
}

TEST(Compiler, LengthAndGridNeverDependOnTheLoop) {
    for (int blend = kBlendA; blend <= kBlendChop; ++blend) {
        Settings settings = paradiddleAndFlamTap(blend);
        settings.rudimentA = 1;
        settings.rudimentB = 40;
        settings.evolve = true;
        settings.drift = 1;
        settings.mutate = 0.5;
        const Pattern& first = compiled(settings, 0);
        const int length = first.length, perBeat = first.perBeat;
        for (std::int64_t loop : {1, 2, 7, -3, 1000000}) {
            const Pattern& other = compiled(settings, loop);
            EXPECT_EQ(other.length, length) << blend;
            EXPECT_EQ(other.perBeat, perBeat) << blend;
        }
    }
}

TEST(Compiler, AllocatesNothing) {
    Compiled& c = storage();
    for (int blend = kBlendA; blend <= kBlendChop; ++blend) {
        Settings settings = paradiddleAndFlamTap(blend);
        settings.mutate = 0.5;
        settings.evolve = true;
        settings.rotate = 3;
        settings.reverse = settings.invert = true;
        EXPECT_EQ(test::allocationsDuring([&] { compile(settings, 9, c.pattern, c.scratch); }), 0u);
    }
}

// The transforms, through one-word texts with Blend A.
TEST(Transforms, EachChangesThePatternAsDescribed) {
    struct Case {
        const char* a;
        int rotate;
        bool reverse, invert;
        const char* expected;
    };
    const Case cases[] = {
        {"R L K @ - R L R", 1, false, false, "L K @ - R L R R"},
        {"R L K @ - R L R", -1, false, false, "R R L K @ - R L"},
        {"R L K @ - R L R", 7, false, false, "R R L K @ - R L"},
        {"R L K @ - R L R", 16, false, false, "R L K @ - R L R"},
        {"R. K", 0, true, false, "K .R"},
        {"lR >L", 0, true, false, ">L lR"},
        {"R L L R", 0, true, false, "R L L R"},
        {"lR K @ (L~)", 0, false, true, "rL K @ (R~)"},
        {"R. lL", 1, true, true, ".L rR"},
    };
    for (const Case& c : cases) {
        Settings settings = texts(c.a, nullptr, kBlendA);
        settings.rotate = c.rotate;
        settings.reverse = c.reverse;
        settings.invert = c.invert;
        EXPECT_EQ(compiledText(settings), c.expected) << c.a;
    }
}

TEST(Transforms, TwiceReversedOrInvertedGivesTheInputBack) {
    // Reverse and Invert are their own inverses: compiling the result again undoes them.
    for (int i = 0; i < 119; i += 7) {
        Settings settings;
        settings.rudimentA = i;
        settings.reverse = true;
        settings.invert = true;
        const std::string once = compiledText(settings);
        Settings again = texts(once.c_str(), nullptr, kBlendA);
        again.reverse = true;
        again.invert = true;
        const std::string twice = compiledText(again);
        Settings plain;
        plain.rudimentA = i;
        EXPECT_EQ(twice, compiledText(plain)) << i;
    }
}

// Every mutation of one plain stroke: k is the mutation drawn for slot 0.
TEST(Transforms, MutationsOfASingleStroke) {
    struct Case {
        std::string a;
        std::string possible[7];
    };
    // A stroke past the middle of its step, too finely placed to be split in two.
    const std::string lateInAFineStep = std::string(130, '.') + "R";
    // flam, drag, double, accent, buzz, ghost, drop
    const Case cases[] = {
        {"R", {"lR", "llR", "RR", ">R", "R~", "(R)", "-"}},
        {">L", {">rL", ">rrL", ">LL", "L", ">L~", "(L)", "-"}},
        {"K", {">K", ">K", "KK", ">K", "K~", "(K)", "-"}},
        {"(@)", {">@", ">@", "(@)(@)", ">@", "(@~)", "(@)", "-"}},
        {".R", {"l.R", "ll.R", ".R+R", ".>R", ".R~", ".(R)", "-"}},
        // Doubled, a stroke late in its step splits its own sub-position in two.
        {">..L", {"r..>L", "rr..>L", "....>LL", "..L", "..>L~", "..(L)", "-"}},
        {lateInAFineStep,
         {"l" + lateInAFineStep, "ll" + lateInAFineStep, lateInAFineStep,
          std::string(130, '.') + ">R", lateInAFineStep + "~", std::string(130, '.') + "(R)", "-"}},
    };
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 40; ++seed) {
            Settings settings = texts(c.a.c_str(), nullptr, kBlendA);
            settings.mutate = 1;
            settings.seed = seed;
            const std::string result = compiledText(settings);
            bool known = false;
            for (const std::string& p : c.possible)
                known = known || result == p;
            EXPECT_TRUE(known) << c.a << " seed " << seed << " gave " << result;
            // Every stroke stays inside its step, also once reversed.
            settings.reverse = true;
            for (const Slot& slot : compiled(settings).slots)
                for (int k = 0; k < slot.count; ++k)
                    EXPECT_LT(slot.strokes[k].pos, slot.strokes[k].div) << c.a << " seed " << seed;
        }
    }
}

TEST(Transforms, MutateSkipsSlotsThatAreNotOnePlainStroke) {
    for (int seed = 1; seed <= 20; ++seed) {
        Settings settings = texts("lR R~ RL R+K - >rrL", nullptr, kBlendA);
        settings.mutate = 1;
        settings.seed = seed;
        EXPECT_EQ(compiledText(settings), "lR R~ RL R+K - >rrL");
        settings.mutate = 0;
        EXPECT_EQ(compiledText(settings), "lR R~ RL R+K - >rrL");
    }
}

TEST(Transforms, MutateDrawsBeforeRotate) {
    Settings settings;
    settings.rudimentA = 0;
    settings.mutate = 1;
    Settings rotated = settings;
    rotated.rotate = 1;
    // (R) rL - L~ (R) rL - LL moved one step earlier.
    EXPECT_EQ(compiledText(rotated), "rL - L~ (R) rL - LL (R)");
}

// What the compiler gives for a wide table of settings and loops, as one digest: any change of
// any stroke of any of them changes it. Settings drawn from a fixed generator, reduced with
// plain modulo so that the table is the same with every standard library.
TEST(Compiler, PatternsOfManySettingsAreUnchanged) {
    std::mt19937_64 draw(20261214);
    const auto below = [&draw](std::uint64_t n) { return static_cast<std::int32_t>(draw() % n); };
    const char* const texts[] = {"R L R R L R L L", ">R lL (R) L+K", "rlR . L~ R.L", "R+@ - lrL R"};
    std::uint64_t digest = 1469598103934665603ull;
    const auto add = [&digest](std::uint64_t value) {
        digest = (digest ^ value) * 1099511628211ull;
    };
    for (int n = 0; n < 3000; ++n) {
        Settings s;
        s.rudimentA = below(kLibrarySize);
        s.rudimentB = below(kLibrarySize);
        s.blend = below(kBlendCount + 1); // one past the table plays A
        s.amount = below(5) / 4.0;
        s.seed = below(1000);
        s.evolve = below(2) == 1;
        s.mutate = below(3) / 2.0;
        s.phase = below(40) - 20;
        s.drift = below(4);
        s.grid = below(3) == 0 ? below(12) : 0;
        s.rotate = below(3) == 0 ? below(70) - 35 : 0;
        s.reverse = below(2) == 1;
        s.invert = below(2) == 1;
        if (below(4) == 0) s.customA = ownRudiment(texts[below(4)], 1 + below(8));
        if (below(4) == 0) s.customB = ownRudiment(texts[below(4)], 1 + below(8));
        for (const std::int64_t loop : {-3, 0, 1, 7, 1000}) {
            const Pattern& p = compiled(s, loop);
            add(static_cast<std::uint64_t>(p.length));
            add(static_cast<std::uint64_t>(p.perBeat));
            for (int i = 0; i < p.length; ++i) {
                const Slot& slot = p.slots[i];
                add(slot.count);
                for (int k = 0; k < slot.count; ++k) {
                    const Stroke& t = slot.strokes[k];
                    add(t.voice | t.level << 8 | t.grace << 16 | std::uint64_t{t.pos} << 24 |
                        std::uint64_t{t.div} << 32 | std::uint64_t{t.buzz} << 40);
                }
            }
        }
    }
    EXPECT_EQ(digest, 1974975705620785360u);
}

} // namespace
} // namespace plok
