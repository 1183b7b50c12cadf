#include "engine/export.h"

#include "engine/library.h"
#include "support/own_rudiment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plok {
namespace {

using test::ownRudiment;

TEST(Slug, FoldsLibraryNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Single Paradiddle", "single-paradiddle"},
        {"Paradiddle-diddle", "paradiddle-diddle"},
        {"Drag Paradiddle No. 1", "drag-paradiddle-no-1"},
        {"Doublé (Basel)", "double-basel"},
        {"Tagwacht / Reveille Stroke", "tagwacht-reveille-stroke"},
        {"Swiss Army Triplet, Alternating", "swiss-army-triplet-alternating"},
        {"Tresillo E(3,8)", "tresillo-e-3-8"},
        {"Fibonacci Word (13:8)", "fibonacci-word-13-8"},
        {"Düyek 8/8", "duyek-8-8"},
        {"Türk Aksağı 5/8", "turk-aksagi-5-8"},
        {"Diketo (24)", "diketo-24"},
        {"ā ō ş ı ğ è é ç ö Ü ü", "a-o-s-i-g-e-e-c-o-u-u"},
        {"--Ñame ∆x--", "ame-x"}, // unknown accents are separators
        {"\xC3", ""},             // a lone lead byte at the end
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(slug(name), expected) << name;
}

TEST(Slug, EveryLibraryNameGivesASafeNonEmptyPart) {
    for (const Rudiment& r : kLibrary) {
        const std::string part = slug(r.name);
        ASSERT_FALSE(part.empty()) << r.name;
        EXPECT_EQ(part.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
                  std::string::npos)
            << r.name;
        EXPECT_NE(part.front(), '-') << r.name;
        EXPECT_NE(part.back(), '-') << r.name;
    }
}

TEST(FileStem, NamesWhatTheSettingsPlay) {
    auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    const std::pair<Settings, std::string> cases[] = {
        {Settings{}, "single-paradiddle"},
        {with([](Settings& s) { s.blend = 3, s.amount = 0.5, s.seed = 7; }),
         "single-paradiddle_chimera_flam-tap_50_s7"},
        {with([](Settings& s) {
             s.blend = 8, s.amount = 0.25, s.seed = 1, s.rotate = 3, s.reverse = true;
         }),
         "single-paradiddle_chop_25_s1_rot3_rev"},
        {with([](Settings& s) { s.mutate = 0.3, s.seed = 12, s.phase = 2; }),
         "single-paradiddle_mut30_s12_ph2d0"},
        {with([](Settings& s) { s.mutate = 0.001; }), "single-paradiddle_mut0_s1"},
        {with([](Settings& s) { s.blend = 5, s.amount = 0.8, s.seed = 3; }),
         "single-paradiddle_hocket_flam-tap"},
        {with([](Settings& s) { s.drift = 5; }), "single-paradiddle_ph0d5"},
        {with([](Settings& s) { s.blend = 4, s.amount = 0.125, s.invert = true; }),
         "single-paradiddle_morph_flam-tap_13_s1_inv"},
        {with([](Settings& s) { s.rudimentA = -5, s.blend = 1, s.rudimentB = 500; }),
         slug(kLibrary[0].name) + "_chain_" + slug(kLibrary[118].name)},
        {with([](Settings& s) { s.blend = 9; }), "single-paradiddle"},
        // What the name leaves out: evolve and grid.
        {with([](Settings& s) { s.evolve = true, s.grid = 3; }), "single-paradiddle"},
        // Custom notation is named as such, never as the library entry it stands in for; the
        // digits are pinned: files already written keep their names.
        {with([](Settings& s) { s.customA = ownRudiment("R L"); }), "custom-274760"},
        {with([](Settings& s) { s.blend = 3, s.customB = ownRudiment("R L"), s.seed = 2; }),
         "single-paradiddle_chimera_custom-274760_50_s2"},
        {with([](Settings& s) {
             s.customA = ownRudiment("R"), s.blend = 1, s.customB = ownRudiment("L");
         }),
         "custom-6152c5_chain_custom-a728e2"},
        {with([](Settings& s) { s.customB = ownRudiment("R L"); }),
         "single-paradiddle"}, // B not played
    };
    for (const auto& [settings, expected] : cases)
        EXPECT_EQ(fileStem(settings), expected);
}

// Own rudiments that play apart never share a file name: each is "custom-" and six hex digits
// of its notation and steps per beat.
TEST(FileStem, OwnRudimentsThatDifferGetNamesOfTheirOwn) {
    struct Own {
        const char* text;
        std::int32_t perBeat;
    };
    const Own owns[] = {
        {"R L", 4},       {"R L", 3},     {"R L", 1},
        {"L R", 4},       {"R L R R", 4}, {"R L R R L R L L", 4},
        {">R L", 4},      {"R~ L", 4},    {"rR L", 4},
        {"R L K", 4},     {"R - L", 4},   {"R L |", 64},
        {"R L | R L", 4}, {"R", 4},       {"(R) L", 4},
        {"R+L", 4},
    };
    std::vector<std::string> stems;
    for (const Own& own : owns) {
        Settings s;
        s.customA = ownRudiment(own.text, own.perBeat);
        const std::string stem = fileStem(s);
        EXPECT_EQ(stem.size(), 13u) << own.text;
        EXPECT_EQ(stem.rfind("custom-", 0), 0u) << own.text;
        EXPECT_EQ(stem.find_first_not_of("0123456789abcdef", 7), std::string::npos) << stem;
        for (std::size_t i = 0; i < stems.size(); ++i)
            EXPECT_NE(stem, stems[i]) << own.text << " and " << owns[i].text;
        stems.push_back(stem);
    }

    // The same rudiment, parsed again or typed with other spacing, plays alike and keeps its
    // name; so does a perBeat below 1, which plays as 1.
    const std::pair<Own, Own> alike[] = {
        {{"R L R R", 4}, {"R L R R", 4}},
        {{"R L R R", 4}, {"  R   L R\tR ", 4}},
        {{"R L", 1}, {"R L", 0}},
    };
    for (const auto& [one, other] : alike) {
        Settings a, b;
        a.customA = ownRudiment(one.text, one.perBeat);
        b.customA = ownRudiment(other.text, other.perBeat);
        EXPECT_EQ(fileStem(a), fileStem(b)) << one.text << " and " << other.text;
    }
}

// Every library rudiment keeps the name it always had, whatever the cards' own rudiments would
// be: only an own rudiment in play changes the stem.
TEST(FileStem, LibraryRudimentsKeepTheirNames) {
    for (std::int32_t a = 0; a < kLibrarySize; ++a) {
        Settings s;
        s.rudimentA = a;
        EXPECT_EQ(fileStem(s), slug(kLibrary[a].name));
        s.blend = 2;
        s.rudimentB = (a * 7) % kLibrarySize;
        EXPECT_EQ(fileStem(s), slug(kLibrary[a].name) + "_" + slug(kBlendNames[2]) + "_" +
                                   slug(kLibrary[s.rudimentB].name));
    }
}

TEST(ExportTitle, NamesTheRudimentsTheBlendAndThePreset) {
    auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    struct Case {
        Settings settings;
        const char* preset;
        std::string title;
    };
    const Case cases[] = {
        {Settings{}, "", "Single Paradiddle"},
        {with([](Settings& s) { s.blend = kBlendHocket; }), "",
         "Single Paradiddle \u2013 Hocket \u2013 Flam Tap"},
        {with([](Settings& s) { s.blend = kBlendChop; }), "", "Single Paradiddle \u2013 Chop"},
        {with([](Settings& s) { s.blend = kBlendChain, s.customB = ownRudiment(">R lL"); }), "",
         "Single Paradiddle \u2013 Chain \u2013 >R lL"},
        {with([](Settings& s) { s.customA = ownRudiment("R L R R", 3); }), "", "R L R R"},
        {Settings{}, "Son Clave", "Son Clave \u2014 Single Paradiddle"},
        {with([](Settings& s) { s.blend = kBlendMorph; }), "Bai\u00e3o",
         "Bai\u00e3o \u2014 Single Paradiddle \u2013 Morph \u2013 Flam Tap"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportTitle(c.settings, c.preset), c.title) << c.title;
}

} // namespace
} // namespace plok
