#include "engine/export.h"

#include "engine/library.h"
#include "support/own_rudiment.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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
        // Custom notation is named as such, never as the library entry it stands in for.
        {with([](Settings& s) { s.customA = ownRudiment("R L"); }), "custom"},
        {with([](Settings& s) { s.blend = 3, s.customB = ownRudiment("R L"), s.seed = 2; }),
         "single-paradiddle_chimera_custom_50_s2"},
        {with([](Settings& s) {
             s.customA = ownRudiment("R"), s.blend = 1, s.customB = ownRudiment("L");
         }),
         "custom_chain_custom"},
        {with([](Settings& s) { s.customB = ownRudiment("R L"); }),
         "single-paradiddle"}, // B not played
    };
    for (const auto& [settings, expected] : cases)
        EXPECT_EQ(fileStem(settings), expected);
}

} // namespace
} // namespace plok
