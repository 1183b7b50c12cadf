/*
 * Pins the parameter table and checks Params end to end: storing applied values, turning values
 * into display text and back, and taking a Settings snapshot. applyParam clamps to each
 * descriptor's range, rounds stepped parameters with nearest, ignores NaN and unknown ids, and
 * returns true on a rising edge of Export MIDI. valueToText and textToValue are static, and the
 * last test ties them together by requiring every shown text to read back, through applyParam, to
 * the same text.
 */
#include "engine/library.h"
#include "engine/params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace plok {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Yields "<false>" when valueToText fails, so cases can expect a failure as a string; the buffer
// is not read in that case.
std::string text(std::uint32_t id, double value) {
    char buffer[256] = "untouched";
    if (!Params::valueToText(id, value, buffer, sizeof buffer)) return "<false>";
    return buffer;
}

// Expected descriptor for each id, in id order; Roll styles is the only row that is not
// automatable, and its 0..2047 range gives one bit to each of the 11 families.
TEST(Params, TableIsPinned) {
    struct Row {
        const char* name;
        double min, max, defaultValue;
        bool stepped, automatable, enumeration;
    };
    // clang-format off
    const Row expected[kParamCount] = {
        {"Rudiment A", 0, 118, 15, true, true, true},   {"Rudiment B", 0, 118, 21, true, true, true},
        {"Blend", 0, 8, 5, true, true, true},           {"Amount", 0, 1, 0.5, false, true, false},
        {"Seed", 1, 999, 1, true, true, false},         {"Evolve", 0, 1, 0, true, true, false},
        {"Mutate", 0, 1, 0, false, true, false},        {"Phase", 0, 63, 0, true, true, false},
        {"Drift", 0, 32, 0, true, true, false},         {"Grid", 0, 8, 0, true, true, false},
        {"Rate", 0, 2, 1, true, true, false},           {"Rotate", 0, 63, 0, true, true, false},
        {"Reverse", 0, 1, 0, true, true, false},        {"Invert", 0, 1, 0, true, true, false},
        {"Swing", 0, 0.5, 0, false, true, false},       {"Trigger", 0, 1, 0, true, true, true},
        {"Voicing", 0, 16, 0, true, true, true},        {"Note R", 0, 127, 38, true, true, false},
        {"Note L", 0, 127, 38, true, true, false},      {"Kick note", -1, 127, 36, true, true, false},
        {"Call note", -1, 127, 78, true, true, false},  {"Channel", 1, 16, 10, true, true, false},
        {"Accent vel", 1, 127, 120, true, true, false}, {"Tap vel", 1, 127, 84, true, true, false},
        {"Ghost vel", 1, 127, 36, true, true, false},   {"Grace vel", 1, 127, 52, true, true, false},
        {"Grace gap", 5, 80, 22, false, true, false},   {"Buzz bounces", 2, 12, 6, true, true, false},
        {"Gate", 5, 500, 40, false, true, false},       {"Human vel", 0, 30, 0, false, true, false},
        {"Human time", 0, 20, 0, false, true, false},   {"Export MIDI", 0, 1, 0, true, true, false},
        {"Export loops", 1, 64, 4, true, true, false},  {"Roll styles", 0, 2047, 2047, true, false, false},
    };
    // clang-format on
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        const ParamDesc& d = kParamDescs[id];
        const Row& e = expected[id];
        // Each descriptor's id equals its index, so ids can index kParamDescs directly.
        EXPECT_EQ(d.id, id);
        EXPECT_STREQ(d.name, e.name);
        EXPECT_EQ(d.min, e.min) << e.name;
        EXPECT_EQ(d.max, e.max) << e.name;
        EXPECT_EQ(d.defaultValue, e.defaultValue) << e.name;
        EXPECT_EQ(d.stepped, e.stepped) << e.name;
        EXPECT_EQ(d.automatable, e.automatable) << e.name;
        EXPECT_EQ(d.enumeration, e.enumeration) << e.name;
    }
    EXPECT_EQ(kParamExportMidi, 31u);
    EXPECT_EQ(kParamRollStyles, 33u);
}

// These match the display texts checked below: Voicing 16 shows as Custom, and Rate 0 shows x1/2
// while Rate 2 shows x2.
TEST(Params, VoicingAndRateTables) {
    EXPECT_STREQ(kVoicings[0].name, "Snare");
    EXPECT_EQ(kVoicings[14].noteR, 75);
    EXPECT_EQ(kVoicings[14].noteL, 56);
    EXPECT_STREQ(kVoicings[15].name, "Noh (Block / Bongo)");
    EXPECT_EQ(kVoicings[16].noteR, -1);
    EXPECT_EQ(kRates[0], 0.5);
    EXPECT_EQ(kRates[2], 2.0);
}

// Halves go away from zero, so 2.5 becomes 3, not 2 as with round-half-to-even.
TEST(Params, NearestRoundsHalvesAwayFromZero) {
    EXPECT_EQ(nearest(2.5), 3);
    EXPECT_EQ(nearest(-2.5), -3);
    EXPECT_EQ(nearest(1.4), 1);
    EXPECT_EQ(nearest(-0.4), 0);
}

TEST(Params, ConstructionStoresEveryDefault) {
    const Params params;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        EXPECT_EQ(params.get(id), kParamDescs[id].defaultValue) << kParamDescs[id].name;
}

TEST(Params, ApplyClampsAndRoundsIntoTheStore) {
    struct Case {
        std::uint32_t id;
        double value;
        double stored;
    };
    // Stepped ids are rounded as well as clamped, while continuous ones such as Swing, Gate and
    // Amount are only clamped; Seed 0 clamps to its minimum 1, and Kick note -0.3 rounds to a zero
    // that must be stored without its sign.
    const Case cases[] = {
        {kParamRudimentA, 1.4, 1}, {kParamRudimentA, 130, 118},    {kParamKickNote, -3, -1},
        {kParamSwing, 0.26, 0.26}, {kParamSwing, 0.9, 0.5},        {kParamPhase, 2.5, 3},
        {kParamSeed, 0, 1},        {kParamGate, 37.5, 37.5},       {kParamGate, kInf, 500},
        {kParamGate, -kInf, 5},    {kParamRollStyles, 5000, 2047}, {kParamAmount, -0.0, 0},
        {kParamKickNote, -0.3, 0},
    };
    for (const Case& c : cases) {
        Params params;
        EXPECT_FALSE(applyParam(params, c.id, c.value));
        EXPECT_EQ(params.get(c.id), c.stored) << kParamDescs[c.id].name << " " << c.value;
        // A negative zero would display as -0, so every stored zero must be positive.
        EXPECT_FALSE(std::signbit(params.get(c.id)) && params.get(c.id) == 0)
            << "negative zero shows as -0";
    }
}

// A NaN leaves the previous value in place, and ids at or past kParamCount are ignored.
TEST(Params, ApplyIgnoresNaNAndUnknownIds) {
    Params params;
    applyParam(params, kParamAmount, 0.25);
    EXPECT_FALSE(applyParam(params, kParamAmount, kNaN));
    EXPECT_EQ(params.get(kParamAmount), 0.25);
    applyParam(params, kParamExportMidi, 1);
    EXPECT_FALSE(applyParam(params, kParamExportMidi, kNaN));
    EXPECT_EQ(params.get(kParamExportMidi), 1);
    EXPECT_FALSE(applyParam(params, kParamCount, 3));
    EXPECT_FALSE(applyParam(params, 0xffffffffu, 3));
}

TEST(Params, ExportMidiReportsOnlyRisingEdges) {
    struct Step {
        double value;
        double stored;
        bool rising;
    };
    // The result compares the new stored value with the old one: 0.6 rounds to 1 after 0, a rise;
    // 0.5 also rounds to 1, which is no edge right after 1 but is one after 0; -5 and inf clamp to
    // 0 and 1.
    const Step steps[] = {
        {1, 1, true},   {1, 1, false},   {0, 0, false},   {0.6, 1, true}, {0.4, 0, false},
        {-5, 0, false}, {kInf, 1, true}, {0.5, 1, false}, {0, 0, false},  {0.5, 1, true},
    };
    Params params;
    for (const Step& step : steps) {
        EXPECT_EQ(applyParam(params, kParamExportMidi, step.value), step.rising) << step.value;
        EXPECT_EQ(params.get(kParamExportMidi), step.stored) << step.value;
    }
}

TEST(Params, SettingsSnapshotTakesTheStoredValues) {
    Params params;
    Settings fresh = params.settings();
    EXPECT_EQ(fresh.blend, 5);
    EXPECT_EQ(fresh.rudimentA, 15);
    EXPECT_EQ(fresh.rudimentB, 21);

    const double values[][2] = {{kParamRudimentA, 3},  {kParamRudimentB, 118}, {kParamBlend, 8},
                                {kParamAmount, 0.3},   {kParamSeed, 999},      {kParamEvolve, 1},
                                {kParamMutate, 0.125}, {kParamPhase, 63},      {kParamDrift, 32},
                                {kParamGrid, 7},       {kParamRotate, 5},      {kParamReverse, 1},
                                {kParamInvert, 1}};
    for (const auto& v : values)
        applyParam(params, static_cast<std::uint32_t>(v[0]), v[1]);
    const Settings s = params.settings();
    EXPECT_EQ(s.rudimentA, 3);
    EXPECT_EQ(s.rudimentB, 118);
    EXPECT_EQ(s.blend, 8);
    EXPECT_EQ(s.amount, 0.3);
    EXPECT_EQ(s.seed, 999);
    EXPECT_TRUE(s.evolve);
    EXPECT_EQ(s.mutate, 0.125);
    EXPECT_EQ(s.phase, 63);
    EXPECT_EQ(s.drift, 32);
    EXPECT_EQ(s.grid, 7);
    EXPECT_EQ(s.rotate, 5);
    EXPECT_TRUE(s.reverse);
    EXPECT_TRUE(s.invert);
    EXPECT_EQ(s.customA, nullptr);
    EXPECT_EQ(s.customB, nullptr);
}

TEST(Params, ValueToText) {
    struct Case {
        std::uint32_t id;
        double value;
        const char* text;
    };
    // Rudiment, Blend and Voicing reject values outside their tables, while Rate 7 shows x2 like
    // the maximum; a Roll styles mask of 0 shows as all 11, as an empty mask enables every family,
    // and 5 has two bits set. Seed 2.5 rounds to 3, but 1e300 shows the int maximum, not Seed's
    // 999.
    const Case cases[] = {
        {kParamRudimentA, 21, "Flam Tap"},
        {kParamRudimentB, 29, "Flam Drag (r)"},
        {kParamRudimentA, 118.4, kLibrary[118].name},
        {kParamRudimentA, 119, "<false>"},
        {kParamRudimentA, -1, "<false>"},
        {kParamBlend, 8, "Chop"},
        {kParamBlend, 9, "<false>"},
        {kParamVoicing, 16, "Custom"},
        {kParamVoicing, 17, "<false>"},
        {kParamAmount, 0.5, "50%"},
        {kParamSwing, 0.26, "26%"},
        {kParamEvolve, 0, "Off"},
        {kParamInvert, 1, "On"},
        {kParamDrift, 0, "Off"},
        {kParamDrift, 1, "1 step / loop"},
        {kParamDrift, 3, "1 step / 3 loops"},
        {kParamGrid, 0, "Natural"},
        {kParamGrid, 4, "4 / beat"},
        {kParamRate, 0, "x1/2"},
        {kParamRate, 2, "x2"},
        {kParamRate, 7, "x2"},
        {kParamTrigger, 0, "Hold key"},
        {kParamTrigger, 1, "Transport"},
        {kParamKickNote, -1, "Off"},
        {kParamCallNote, 78, "78"},
        {kParamGate, 40, "40.0 ms"},
        {kParamGraceGap, 22.25, "22.2 ms"},
        {kParamExportMidi, 0, "Press"},
        {kParamExportMidi, 1, "Writing"},
        {kParamRollStyles, 2047, "11 of 11 styles"},
        {kParamRollStyles, 0, "11 of 11 styles"},
        {kParamRollStyles, 5, "2 of 11 styles"},
        {kParamSeed, 2.5, "3"},
        {kParamSeed, 1e300, "2147483647"},
        {kParamSeed, kNaN, "<false>"},
        {kParamCount, 1, "<false>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.id, c.value), c.text) << c.id << " " << c.value;
}

TEST(Params, ValueToTextTruncatesAndWritesNothingOnFalse) {
    // A six-byte buffer holds five characters and the terminator; size 0 returns true without
    // writing, and a false return leaves the buffer as it was.
    char buffer[6] = "xxxxx";
    EXPECT_TRUE(Params::valueToText(kParamRudimentA, 21, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Flam ");
    EXPECT_TRUE(Params::valueToText(kParamRudimentA, 21, buffer, 0));
    EXPECT_STREQ(buffer, "Flam ");
    char untouched[8] = "keep";
    EXPECT_FALSE(Params::valueToText(kParamBlend, 9, untouched, sizeof untouched));
    EXPECT_STREQ(untouched, "keep");
}

TEST(Params, TextToValue) {
    struct Case {
        std::uint32_t id;
        const char* text;
        bool ok;
        double value;
    };
    // textToValue neither clamps nor scales (Amount "50" gives 50), and a trailing % divides by
    // 100. Plain numbers allow leading blanks and trailing junk, as for Gate, but Roll styles
    // needs a whole number in 0..2047 or exactly "n of 11 styles" for n from 1 to 11, which sets
    // the low n bits: 2 gives 3. NaN, infinity and overflow fail, and names match
    // case-sensitively.
    const Case cases[] = {
        {kParamRudimentA, "Flam Tap (r)", true, 21},
        {kParamRudimentB, "Flam Drag (r)", true, 29},
        {kParamRudimentA, "Flam Tap (x)", false, 0},
        {kParamRudimentA, "17", true, 17},
        {kParamBlend, "Chop", true, 8},
        {kParamBlend, "chop", false, 0},
        {kParamBlend, "7", true, 7},
        {kParamVoicing, "Noh (Block / Bongo)", true, 15},
        {kParamVoicing, "custom", false, 0},
        {kParamSwing, "12%", true, 0.12},
        {kParamAmount, "50", true, 50},
        {kParamAmount, "% 50", false, 0},
        {kParamGate, "40 ms", true, 40},
        {kParamGate, "  -2.5e1x", true, -25},
        {kParamGate, "", false, 0},
        {kParamGate, "ms", false, 0},
        {kParamGate, "nan", false, 0},
        {kParamGate, "inf", false, 0},
        {kParamGate, "-infinity", false, 0},
        {kParamGate, "1e400", false, 0},
        {kParamRollStyles, "300", true, 300},
        {kParamRollStyles, "+300", true, 300},
        {kParamRollStyles, "300a", false, 0},
        {kParamRollStyles, "2048", false, 0},
        {kParamRollStyles, "-1", false, 0},
        {kParamRollStyles, "11 of 11 styles", true, 2047},
        {kParamRollStyles, "2 of 11 styles", true, 3},
        {kParamRollStyles, "1 of 11 styles", true, 1},
        {kParamRollStyles, "0 of 11 styles", false, 0},
        {kParamRollStyles, "12 of 11 styles", false, 0},
        {kParamRollStyles, "+2 of 11 styles", false, 0},
        {kParamRollStyles, "2 of 11 styles ", false, 0},
        {kParamRollStyles, "2 of 10 styles", false, 0},
        // Display texts that hold no number of their own read back to the value they name.
        {kParamEvolve, "On", true, 1},
        {kParamReverse, "Off", true, 0},
        {kParamTrigger, "Transport", true, 1},
        {kParamTrigger, "Hold key", true, 0},
        {kParamKickNote, "Off", true, -1},
        {kParamCallNote, "Off", true, -1},
        {kParamGrid, "Natural", true, 0},
        {kParamRate, "x1/2", true, 0},
        {kParamRate, "x1", true, 1},
        {kParamRate, "x2", true, 2},
        {kParamDrift, "Off", true, 0},
        {kParamDrift, "1 step / loop", true, 1},
        {kParamDrift, "1 step / 12 loops", true, 12},
        {kParamDrift, "1 step / 12 loop", true, 1},
        {kParamExportMidi, "Writing", true, 1},
        {kParamExportMidi, "Press", true, 0},
        {kParamSeed, "Off", false, 0},
        {kParamCount, "1", false, 0},
    };
    for (const Case& c : cases) {
        // out starts at -1234 so the check shows a failed call leaves it untouched; "1 step / 12
        // loop" reads as 1, its leading number, since only the exact loops form gives 12.
        double out = -1234;
        EXPECT_EQ(Params::textToValue(c.id, c.text, out), c.ok) << c.id << " \"" << c.text << "\"";
        EXPECT_EQ(out, c.ok ? c.value : -1234) << c.id << " \"" << c.text << "\"";
    }
    double out = 0;
    // A null text is rejected rather than read.
    EXPECT_FALSE(Params::textToValue(kParamGate, nullptr, out));
}

// Every value shown by a host can be typed back: value -> text -> value -> text gives the same
// text.
TEST(Params, DisplayTextsReadBackToTheSameText) {
    // Besides min, max and default, 199 evenly spaced values pass through applyParam, so stepped
    // ids hold rounded values; texts rather than values are compared because display can round, as
    // Gate shows to 0.1 ms.
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        const ParamDesc& d = kParamDescs[id];
        std::vector<double> values = {d.min, d.max, d.defaultValue};
        const int steps = 200;
        for (int i = 1; i < steps; ++i) {
            Params params;
            applyParam(params, id, d.min + (d.max - d.min) * i / steps);
            values.push_back(params.get(id));
        }
        for (double value : values) {
            const std::string shown = text(id, value);
            double typed = 0;
            ASSERT_TRUE(Params::textToValue(id, shown.c_str(), typed)) << d.name << " " << shown;
            Params params;
            // typed goes through applyParam as a host value would, since textToValue neither
            // clamps nor rounds.
            applyParam(params, id, typed);
            EXPECT_EQ(text(id, params.get(id)), shown) << d.name << " " << value;
        }
    }
}

} // namespace
} // namespace plok
