/*
 * Pins the static rudiment library and checks how pickRudiment draws from it. The first two tests
 * fix per-family counts, unique names, chosen names, one notation and the attested flags, so any
 * edit to the table shows up here. The pick tests run seeded std::mt19937 engines, or an engine
 * with fixed outputs, through pickRudiment. They check that picks stay within the family mask and
 * the exclusion, favour the requested per-beat grid, use exactly two engine outputs when nothing
 * is rejected, and weight families equally.
 */
#include "engine/library.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace plok {
namespace {

TEST(Library, FamiliesHoldTheirEntries) {
    // Ordered by family index; the counts sum to 119.
    const int expectedCounts[kFamilyCount] = {15, 4, 11, 10, 7, 5, 17, 4, 5, 35, 6};
    int counts[kFamilyCount] = {};
    std::set<std::string> names;
    for (const Rudiment& entry : kLibrary) {
        // ASSERT rather than EXPECT, since an out-of-range family would index past the counts
        // array on the next line.
        ASSERT_LT(entry.family, kFamilyCount) << entry.name;
        ++counts[entry.family];
        EXPECT_TRUE(names.insert(entry.name).second) << "duplicate name " << entry.name;
    }
    for (int f = 0; f < kFamilyCount; ++f)
        EXPECT_EQ(counts[f], expectedCounts[f]) << kFamilyNames[f];
    EXPECT_STREQ(kFamilyNames[0], "ROLL");
    EXPECT_STREQ(kFamilyNames[10], "USUL");
    // Family 6 entries are spread through the table, up to indexes 117 and 118, so a family is not
    // one contiguous run and code must read each entry's family field.
    for (int i : {52, 61, 66, 70, 117, 118})
        EXPECT_EQ(kLibrary[i].family, 6) << i;
}

TEST(Library, EntriesKeepTheirNamesAndFlags) {
    EXPECT_STREQ(kLibrary[15].name, "Single Paradiddle");
    EXPECT_STREQ(kLibrary[21].name, "Flam Tap");
    EXPECT_STREQ(kLibrary[47].name, "Doubl\xc3\xa9 (Basel)");
    EXPECT_STREQ(kLibrary[113].name, "D\xc3\xbcyek 8/8");
    EXPECT_STREQ(kLibrary[116].name, "T\xc3\xbcrk Aksa\xc4\x9f\xc4\xb1 5/8");
    // Four groups of six words, matching perBeat 6.
    EXPECT_STREQ(kLibrary[2].notation, "R L R L R L >R - - - - - L R L R L R >L - - - - -");
    EXPECT_EQ(kLibrary[2].perBeat, 6);
    int reconstructed = 0;
    for (const Rudiment& entry : kLibrary)
        reconstructed += entry.attested ? 0 : 1;
    EXPECT_EQ(reconstructed, 11);
    EXPECT_FALSE(kLibrary[29].attested);
    EXPECT_STREQ(kBlendNames[0], "A");
    EXPECT_STREQ(kBlendNames[5], "Hocket");
    EXPECT_STREQ(kBlendNames[8], "Chop");
}

// Every pick of many seeds, with the set of indexes it may give.
TEST(PickRudiment, StaysInsideMaskAndExclusion) {
    // exclude -1 leaves every index allowed and perBeat 0 asks for no particular grid, as the last
    // case shows.
    struct Case {
        int mask, exclude, perBeat;
        std::set<int> allowed;
    };
    std::set<int> all, allBut15, roll;
    for (int i = 0; i < kLibrarySize; ++i) {
        all.insert(i);
        if (i != 15) allBut15.insert(i);
    }
    for (int i = 0; i <= 14; ++i)
        roll.insert(i);
    const Case cases[] = {
        {1, -1, 0, roll},           {2, 15, 4, {17}},
        {2, 15, 5, {16, 17, 18}},   {0, 15, 0, allBut15}, // an empty mask enables every family
        {1 << 11, 15, 0, allBut15},                       // bits above the families are ignored
        {2047, 15, 4, allBut15},    {2047, -1, 0, all},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (unsigned seed = 0; seed < 400; ++seed) {
            std::mt19937 engine(seed);
            seen.insert(pickRudiment(c.mask, c.exclude, engine, c.perBeat));
        }
        for (int index : seen)
            EXPECT_TRUE(c.allowed.count(index)) << c.mask << ": " << index;
        // Full equality is checked only for small sets, where 400 seeds reach every allowed index;
        // for the whole library only containment is checked.
        if (c.allowed.size() <= 15) {
            EXPECT_EQ(seen, c.allowed) << c.mask;
        }
    }
}

TEST(PickRudiment, PrefersEntriesOfTheSameGrid) {
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 engine(seed);
        const int b = pickRudiment(1 << 9, -1, engine, 1); // TALA is all 1 per beat
        EXPECT_EQ(kLibrary[b].perBeat, 1);
        const int d = pickRudiment(1 << 2, 19, engine, 4); // FLAM entries with 4 per beat
        EXPECT_EQ(kLibrary[d].perBeat, 4);
        EXPECT_NE(d, 19);
    }
}

TEST(PickRudiment, SameEngineStateGivesSameIndexAndTwoDraws) {
    std::mt19937 first(1234), second(1234);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(pickRudiment(2047, -1, first, 0), pickRudiment(2047, -1, second, 0));
    }
    // Without a rejection one pick consumes exactly two outputs.
    std::mt19937 engine(7), reference(7);
    const int index = pickRudiment(2047, -1, engine, 0);
    reference.discard(2);
    EXPECT_EQ(engine(), reference());
    EXPECT_GE(index, 0);
}

TEST(PickRudiment, FollowsTheMultiplyAndRejectDraw) {
    // Known engine outputs make the draws predictable: the result is (x * n) >> 32, and an x
    // whose low product lies below (2^32 - n) mod n is drawn again.
    struct Fixed {
        // pickRudiment is called with both std::mt19937 and this type, so it needs only
        // operator(); next counts the outputs taken.
        std::uint32_t values[4];
        int next = 0;
        std::uint32_t operator()() { return values[next++]; }
    };
    // Family draw: 0x80000000 * 11 >> 32 = 5, and its low half 2^31 is far above (2^32 - 11) mod
    // 11 = 4. Entry draw: 0xffffffff * 5 >> 32 = 4.
    Fixed plain{{0x80000000u, 0xffffffffu}}; // family 5 of 11 (SWISS), the last of its 5 entries
    EXPECT_EQ(pickRudiment(2047, -1, plain, 0), 51);
    EXPECT_EQ(plain.next, 2);
    // A 0 gives a low product of 0, below 4 for n = 11 and below (2^32 - 5) mod 5 = 1 for n = 5,
    // so each of the two draws repeats once.
    Fixed rejecting{{0u, 0x80000000u, 0u, 0xffffffffu}}; // each 0 is rejected and drawn again
    EXPECT_EQ(pickRudiment(2047, -1, rejecting, 0), 51);
    EXPECT_EQ(rejecting.next, 4);
}

TEST(PickRudiment, FamiliesAreEquallyLikely) {
    std::mt19937 engine(99);
    int tala = 0, diddle = 0;
    const int picks = 22000;
    for (int i = 0; i < picks; ++i) {
        const int family = kLibrary[pickRudiment(2047, -1, engine, 0)].family;
        tala += family == 9;
        diddle += family == 1;
    }
    // Family 9 holds 35 entries and family 1 only 4, so weighting by entry would give about 6470
    // and 740; weighting by family expects 2000 each, and 200 is about 4.7 standard deviations.
    EXPECT_NEAR(tala, picks / 11, 200);
    EXPECT_NEAR(diddle, picks / 11, 200);
}

} // namespace
} // namespace plok
