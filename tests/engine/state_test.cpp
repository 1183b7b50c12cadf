#include "engine/custom.h"
#include "engine/params.h"
#include "engine/state.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plok {
namespace {

std::string saved(const Params& params, const CustomRudiments& customs = CustomRudiments{}) {
    char buffer[kStateTextCapacity];
    const std::size_t length = writeState(params, customs, buffer, sizeof buffer);
    return std::string(buffer, length);
}

// A line as a note quotes it.
std::string quotedLine(const std::string& line) {
    return "\"" + line + "\"";
}

bool load(Params& params, CustomRudiments& customs, const std::string& text) {
    return loadState(params, customs, text.data(), text.size()).loaded;
}

bool load(Params& params, const std::string& text) {
    CustomRudiments customs;
    return load(params, customs, text);
}

// A store holding a value other than the default everywhere, non-integers included.
void setEveryValue(Params& params) {
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        const ParamDesc& d = kParamDescs[id];
        applyParam(params, id, d.min + (d.max - d.min) * 0.37);
    }
    applyParam(params, kParamSwing, 0.26);
    applyParam(params, kParamGate, 37.5);
    applyParam(params, kParamGraceGap, 5.0000000000000009);
    applyParam(params, kParamHumanTime, 1e-300);
}

void expectSameValues(const Params& a, const Params& b) {
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        const double x = a.get(id), y = b.get(id);
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << kParamDescs[id].name << " " << x << " " << y;
    }
}

TEST(State, DefaultsAreWrittenOneLineAnId) {
    const std::string text = saved(Params());
    EXPECT_EQ(text.substr(0, 40), "plok v1\n0 15\n1 21\n2 5\n3 0.5\n4 1\n5 0\n6 0\n");
    EXPECT_NE(text.find("\n19 36\n20 78\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 19), "\n31 0\n32 4\n33 2047\n");
}

TEST(State, ValuesAreWrittenWithSeventeenDigits) {
    Params params;
    applyParam(params, kParamSwing, 0.26);
    applyParam(params, kParamKickNote, -1);
    applyParam(params, kParamExportMidi, 1);
    const std::string text = saved(params);
    EXPECT_NE(text.find("\n14 0.26000000000000001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n19 -1\n"), std::string::npos);
    EXPECT_NE(text.find("\n31 0\n"), std::string::npos) << "a saved state never exports";
}

TEST(State, WritingMatchesPrintfAndNeedsTheRoom) {
    Params params;
    setEveryValue(params);
    std::string expected = "plok v1\n";
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        char line[64];
        std::snprintf(line, sizeof line, "%u %.17g\n", id,
                      id == kParamExportMidi ? 0.0 : params.get(id));
        expected += line;
    }
    EXPECT_EQ(saved(params), expected);

    char small[64];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(writeState(params, CustomRudiments{}, small, sizeof small), 0u);
    EXPECT_EQ(small[0], 'x');
}

TEST(State, SaveThenLoadRestoresEveryValueBitForBit) {
    Params params;
    setEveryValue(params);
    applyParam(params, kParamExportMidi, 1);
    const std::string text = saved(params);
    Params restored;
    ASSERT_TRUE(load(restored, text));
    EXPECT_EQ(restored.get(kParamExportMidi), 0);
    applyParam(params, kParamExportMidi, 0);
    expectSameValues(params, restored);
    EXPECT_EQ(restored.get(kParamSwing), 0.26);
    EXPECT_EQ(restored.get(kParamGate), 37.5);
    EXPECT_EQ(saved(restored), text);
}

// A state that passed through an editor on another system: a byte-order mark, carriage returns.
TEST(State, LoadsWithAByteOrderMarkAndCarriageReturns) {
    Params params;
    setEveryValue(params);
    const std::string text = saved(params);
    std::string crlf;
    for (const char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string bom = "\xEF\xBB\xBF";
    for (const std::string& variant : {crlf, bom + text, bom + crlf}) {
        Params restored;
        ASSERT_TRUE(load(restored, variant)) << variant;
        applyParam(params, kParamExportMidi, 0);
        expectSameValues(params, restored);
        EXPECT_EQ(saved(restored), text);
    }
}

TEST(State, BadHeadersLeaveTheStoreAlone) {
    for (const std::string text :
         {"", "plok v1", "plok v2\n0 3\n", "PLOK V1\n0 3\n", "plok v1 \n0 3\n", " plok v1\n0 3\n",
          "plok v1\r\r\n0 3\n", "plok v1\r", "\xEF\xBB\xBF\xEF\xBB\xBFplok v1\n0 3\n",
          "\xEF\xBBplok v1\n0 3\n"}) {
        Params params;
        applyParam(params, kParamRudimentA, 7);
        EXPECT_FALSE(load(params, text)) << text;
        EXPECT_EQ(params.get(kParamRudimentA), 7) << text;
    }
    Params params;
    CustomRudiments customs;
    EXPECT_FALSE(loadState(params, customs, "plok v1\n", 7).loaded) << "only the given bytes count";
}

TEST(State, LoadAppliesTheLinesOverTheDefaults) {
    struct Case {
        const char* text;
        std::uint32_t id;
        double value;
    };
    const Case cases[] = {
        {"plok v1\n", kParamRudimentA, 15},
        {"plok v1\n0 200\n", kParamRudimentA, 118},
        {"plok v1\n7 2.6\n", kParamPhase, 3},
        {"plok v1\n31 1\n", kParamExportMidi, 0},
        {"plok v1\n40 3\n", kParamRudimentA, 15},
        {"plok v1\n3 0.25\n3 0.75\n", kParamAmount, 0.75},
        {"plok v1\n3\n0.25\n", kParamAmount, 0.25}, // the value may follow on the next line
        {"plok v1\n3 0.25 and more\n", kParamAmount, 0.25},
        {"plok v1\n3 x\n", kParamAmount, 0.5},
        {"plok v1\n3 nan\n", kParamAmount, 0.5},
        {"plok v1\n28 inf\n", kParamGate, 500},
        {"plok v1\n28 -1e999\n", kParamGate, 5},
        {"plok v1\n4 1e-999\n", kParamSeed, 1},
        {"plok v1\n28 1e-999\n", kParamGate, 5},
        {"plok v1\n28 0x1.8p5\n", kParamGate, 48},
        {"plok v1\n28 +60\n", kParamGate, 60},
        {"plok v1\n28 +-60\n", kParamGate, 40},
        {"plok v1\n28 .5e2\n", kParamGate, 50},
        {"plok v1\n3.25 9\n", kParamAmount, 0.25}, // "%u" stops at the point, "%lg" reads ".25"
        {"plok v1\n+2 3\n", kParamBlend, 3},
        {"plok v1\n-0 3\n", kParamRudimentA, 3},
        {"plok v1\n-1 3\n", kParamRudimentA, 15},
        {"plok v1\n4294967296 3\n", kParamRudimentA, 15},
        {"plok v1\n\t 0 \t 9\r\n", kParamRudimentA, 9},
    };
    for (const Case& c : cases) {
        Params params;
        applyParam(params, kParamAmount, 0.1);
        applyParam(params, kParamRudimentA, 7);
        applyParam(params, kParamGate, 99);
        applyParam(params, kParamSeed, 5);
        ASSERT_TRUE(load(params, c.text)) << c.text;
        EXPECT_EQ(params.get(c.id), c.value) << c.text;
    }
}

TEST(State, LoadResetsEveryParameterIncludingExportMidi) {
    Params params;
    setEveryValue(params);
    applyParam(params, kParamExportMidi, 1);
    ASSERT_TRUE(load(params, "plok v1\nno numbers here\n"));
    expectSameValues(params, Params());
}

TEST(State, LineOrderDoesNotMatter) {
    Params source;
    setEveryValue(source);
    const std::string text = saved(source);
    std::string reversed = "plok v1\n";
    for (std::size_t end = text.size() - 1; end > 8;) {
        const std::size_t start = text.rfind('\n', end - 1) + 1;
        reversed += text.substr(start, end + 1 - start);
        end = start - 1;
    }
    Params a, b;
    ASSERT_TRUE(load(a, text));
    ASSERT_TRUE(load(b, reversed));
    expectSameValues(a, b);
}

TEST(State, OnlyTheFirst4095BytesAndTheTextBeforeANulAreRead) {
    // Padding lines push a line across the limit: its first bytes are read, the rest is not.
    std::string text = "plok v1\n";
    while (text.size() < kStateReadLimit - 6)
        text += "99 0\n";
    text.resize(kStateReadLimit - 6, ' ');
    text += "\n3 0.123456";
    ASSERT_EQ(text.substr(kStateReadLimit - 5, 5), "3 0.1");
    Params params;
    ASSERT_TRUE(load(params, text + "\n5 1\n"));
    EXPECT_EQ(params.get(kParamAmount), 0.1);
    EXPECT_EQ(params.get(kParamEvolve), 0);

    const std::string withNul("plok v1\n3 0.25\n\0"
                              "5 1\n",
                              20);
    ASSERT_TRUE(load(params, withNul));
    EXPECT_EQ(params.get(kParamAmount), 0.25);
    EXPECT_EQ(params.get(kParamEvolve), 0);
}

// Own rudiments of cards A and B, made as the editor makes them.
struct Customs {
    CustomRudiments rudiments;
    Customs(const char* a, int perBeatA, const char* b = nullptr, int perBeatB = 4) {
        ParseError error;
        if (a) {
            EXPECT_TRUE(makeCustom(a, perBeatA, rudiments.a, error)) << error.message;
        }
        if (b) {
            EXPECT_TRUE(makeCustom(b, perBeatB, rudiments.b, error)) << error.message;
        }
    }
};

void expectSameCustom(const CustomRudiment& expected, const CustomRudiment& actual,
                      const char* card) {
    ASSERT_EQ(actual.active, expected.active) << card;
    if (!expected.active) return;
    EXPECT_STREQ(actual.text, expected.text) << card;
    EXPECT_EQ(actual.pattern.perBeat, expected.pattern.perBeat) << card;
    EXPECT_EQ(actual.pattern.length, expected.pattern.length) << card;
}

TEST(State, OwnRudimentsFollowTheParameterLinesAndLoadBack) {
    std::string longest;
    while (longest.size() < 254)
        longest += "- ";
    longest += "RR";
    const std::string signs = ">R L rR lL K kR @ (L) R~ R+K . | lR.L - >(rL)";
    const Customs cases[] = {
        {">R L R R K", 4}, {nullptr, 4, "lR rL", 3}, {"R+K L R L", 64, signs.c_str(), 1},
        {nullptr, 4},      {longest.c_str(), 7},
    };
    for (const Customs& c : cases) {
        Params params;
        setEveryValue(params);
        const std::string text = saved(params, c.rudiments);
        const std::string parameters = saved(params);
        ASSERT_EQ(text.compare(0, parameters.size(), parameters), 0) << "parameter lines first";
        std::string expected;
        for (const auto& [card, custom] : {std::pair{'a', &c.rudiments.a}, {'b', &c.rudiments.b}})
            if (custom->active) {
                expected += "custom ";
                expected += card;
                expected += ' ';
                expected += std::to_string(custom->pattern.perBeat);
                expected += ' ';
                expected += custom->text;
                expected += "\n";
            }
        EXPECT_EQ(text.substr(parameters.size()), expected);

        Params restored;
        Customs loaded("K", 2, "K", 2); // replaced by what the state holds
        ASSERT_TRUE(load(restored, loaded.rudiments, text));
        expectSameValues(params, restored);
        expectSameCustom(c.rudiments.a, loaded.rudiments.a, "a");
        expectSameCustom(c.rudiments.b, loaded.rudiments.b, "b");
        EXPECT_EQ(saved(restored, loaded.rudiments), text);
    }
}

TEST(State, OwnTextsOnSeveralLinesAreSavedOnOne) {
    const Customs c("R\tL\nR R", 4);
    EXPECT_STREQ(c.rudiments.a.text, "R L R R");
    EXPECT_NE(saved(Params(), c.rudiments).find("\ncustom a 4 R L R R\n"), std::string::npos);
}

// A custom line the loader cannot take leaves its card on the library rudiment, and is told with
// its line number and why; every other line still loads. A line whose first word is not "custom"
// is another kind of line, which this version does not read.
TEST(State, CustomLinesThatCannotBeTakenAreSkippedAndTold) {
    std::string tooLongLine = "custom a 4 ";
    while (tooLongLine.size() < 11 + 256)
        tooLongLine += "- ";
    tooLongLine += "R";
    const char* const noCard = "no card a or b after \"custom \"";
    const char* const noPerBeat = "no steps per beat and notation after the card";
    const struct {
        std::string line;
        const char* reason; // null: not a custom line
    } cases[] = {
        {tooLongLine, "the notation is longer than 256 bytes"},
        {"custom a 4 R X", "the notation has an error at 2: unknown character"},
        {"custom a 0 R L", "steps per beat must be 1 to 64"},
        {"custom a 65 R L", "steps per beat must be 1 to 64"},
        {"custom a -4 R L", "steps per beat must be 1 to 64"},
        {"custom a R L", noPerBeat},
        {"custom a 4", noPerBeat},
        {"custom a 4 ", "the notation has an error at 0: empty pattern"},
        {"custom c 4 R L", noCard},
        {"custom  a 4 R L", noCard},
        {"custom\ta 4 R L", noCard},
        {"custom", noCard},
        {"Custom a 4 R L", nullptr},
        {"customs a 4 R L", nullptr},
    };
    for (const auto& [line, reason] : cases) {
        // Appended piece by piece: "..." + a string trips GCC 12's -Wrestrict in Release.
        std::string state = "plok v1\n0 7\n";
        state += line;
        state += "\n1 9\ncustom b 2 K K\n";
        Params params;
        Customs customs(nullptr, 4, "R", 4);
        const StateLoad loaded = loadState(params, customs.rudiments, state.data(), state.size());
        ASSERT_TRUE(loaded.loaded);
        EXPECT_FALSE(customs.rudiments.a.active) << line;
        EXPECT_EQ(params.get(kParamRudimentA), 7) << line;
        EXPECT_EQ(params.get(kParamRudimentB), 9) << line;
        EXPECT_STREQ(customs.rudiments.b.text, "K K") << line;
        ASSERT_EQ(loaded.noteCount, 1) << line;
        EXPECT_EQ(loaded.notes[0].line, 3) << line;
        EXPECT_STREQ(loaded.notes[0].reason,
                     reason ? ("the custom line is skipped, its card plays its library rudiment: " +
                               std::string(reason))
                                  .c_str()
                            : (quotedLine(line) + " is not a line PLOK reads: skipped").c_str())
            << line;
    }
    Params params;
    Customs customs(nullptr, 4);
    ASSERT_TRUE(load(params, customs.rudiments, "plok v1\r\ncustom a 3 R L L\r\n"));
    EXPECT_STREQ(customs.rudiments.a.text, "R L L") << "the carriage return is not the text's";
    EXPECT_EQ(customs.rudiments.a.pattern.perBeat, 3);
}

// A hand-edited line that does not come back as written is told with its number and why; the
// lines around it still load. Lines a loader skips by design, and those that read, are not told.
TEST(State, HandEditedLinesThatAreSkippedOrChangedAreTold) {
    const struct {
        std::string line;
        std::string reason; // empty: not told
    } cases[] = {
        {"34 1", "parameter 34 is unknown to this version: skipped"},
        {"40 3", "parameter 40 is unknown to this version: skipped"},
        {"3 abc", "parameter 3 (Amount): \"abc\" is not a number: skipped"},
        {"3 nan", "parameter 3 (Amount): \"nan\" is not a number: skipped"},
        {"5 999", "parameter 5 (Evolve): 999 is out of range (0 to 1): set to 1"},
        {"28 -inf", "parameter 28 (Gate): -inf is out of range (5 to 500): set to 5"},
        {"7 2.6", "parameter 7 (Phase): 2.6 is not a whole step: set to 3"},
        {"31 1", "parameter 31 (Export MIDI) is never loaded, so that a state never starts an "
                 "export: skipped"},
        {"custom a 4 R X", "the custom line is skipped, its card plays its library rudiment: the "
                           "notation has an error at 2: unknown character"},
        {"preset Jazz", "the preset line is skipped: no / between the category and the name"},
        {"preset /Brush Waltz", "the preset line is skipped: the name is empty"},
        {"nonsense", "\"nonsense\" is not a line PLOK reads: skipped"},
        {"tempo 120\r", "\"tempo 120\" is not a line PLOK reads: skipped"},
        {"-3 1", "\"-3 1\" is not a line PLOK reads: skipped"},
        {"x\x01\xC3\xA9", "\"x?\xC3\xA9\" is not a line PLOK reads: skipped"},
        {std::string(60, 'z'),
         "\"" + std::string(40, 'z') + "\" is not a line PLOK reads: skipped"},
        // Read as written, or skipped by design: not told.
        {"3 0.25", ""},
        {"3 0.25\r", ""},
        {"31 0", ""},
        {"", ""},
        {"  \t", ""},
        {"about A brushed waltz", ""},
        {"preset Jazz/Brush Waltz", ""},
        {"custom a 4 R L", ""},
    };
    for (const auto& [line, reason] : cases) {
        std::string state = "plok v1\n0 7\n";
        state += line;
        state += "\n1 9\n";
        Params params;
        CustomRudiments customs;
        const StateLoad loaded = loadState(params, customs, state.data(), state.size());
        ASSERT_TRUE(loaded.loaded) << line;
        EXPECT_EQ(params.get(kParamRudimentA), 7) << line;
        EXPECT_EQ(params.get(kParamRudimentB), 9) << line;
        ASSERT_EQ(loaded.noteCount, reason.empty() ? 0 : 1) << line;
        if (reason.empty()) continue;
        EXPECT_EQ(loaded.notes[0].line, 3) << line;
        EXPECT_EQ(std::string(loaded.notes[0].reason), reason) << line;
    }
}

// Each line is told with its own number, carriage returns and blank lines counted as a text
// editor counts them.
TEST(State, NotesCarryTheirLineNumbers) {
    const std::string state = "\xEF\xBB\xBFplok v1\r\n4 5\r\n\r\n5 2\r\nwhat\r\n3 \r\n";
    Params params;
    CustomRudiments customs;
    const StateLoad loaded = loadState(params, customs, state.data(), state.size());
    EXPECT_EQ(params.get(kParamSeed), 5);
    EXPECT_EQ(describeNotes(loaded),
              (std::vector<std::string>{
                  "line 4: parameter 5 (Evolve): 2 is out of range (0 to 1): set to 1",
                  "line 5: \"what\" is not a line PLOK reads: skipped",
                  "line 6: parameter 3 (Amount) has no value: skipped"}));
}

// Past the first few, skipped lines are counted but not told.
TEST(State, EverySkippedLineIsCounted) {
    std::string state = "plok v1\n";
    for (int i = 0; i < StateLoad::kMaxTold + 3; ++i)
        state += "custom a 0 R\n";
    Params params;
    CustomRudiments customs;
    const StateLoad loaded = loadState(params, customs, state.data(), state.size());
    EXPECT_EQ(loaded.noteCount, StateLoad::kMaxTold + 3);
    EXPECT_EQ(loaded.notes[StateLoad::kMaxTold - 1].line, StateLoad::kMaxTold + 1);
    const std::vector<std::string> described = describeNotes(loaded);
    ASSERT_EQ(described.size(), std::size_t(StateLoad::kMaxTold) + 1);
    EXPECT_EQ(described.front(), "line 2: the custom line is skipped, its card plays its library "
                                 "rudiment: steps per beat must be 1 to 64");
    EXPECT_EQ(described.back(), "and 3 more lines skipped or changed");
}

TEST(State, AStateWithoutCustomLinesClearsTheCards) {
    Params params;
    Customs customs("R L", 4, "K", 4);
    ASSERT_TRUE(load(params, customs.rudiments, "plok v1\n0 3\n"));
    EXPECT_FALSE(customs.rudiments.a.active);
    EXPECT_FALSE(customs.rudiments.b.active);

    Customs kept("R L", 4);
    EXPECT_FALSE(load(params, kept.rudiments, "PLOK v1\ncustom a 4 R\n"));
    EXPECT_STREQ(kept.rudiments.a.text, "R L") << "a refused state changes nothing";
}

// A host may run under a locale whose decimal separator is a comma: the state must not change.
class StateUnderCommaLocale : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR"})
            if (std::setlocale(LC_ALL, name)) break;
        char probe[8];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        if (std::strcmp(probe, "0,5") != 0) {
            std::setlocale(LC_ALL, "C");
            GTEST_SKIP() << "no locale with a decimal comma is installed (Debian: locales-all)";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(StateUnderCommaLocale, SavesAndLoadsTheSameBytes) {
    Params params;
    setEveryValue(params);
    const std::string text = saved(params);
    EXPECT_NE(text.find("\n14 0.26000000000000001\n"), std::string::npos);
    EXPECT_EQ(text.find(','), std::string::npos);
    Params restored;
    ASSERT_TRUE(load(restored, text));
    expectSameValues(params, restored);

    ASSERT_TRUE(load(restored, "plok v1\n28 37.5\n3 0,75\n"));
    EXPECT_EQ(restored.get(kParamGate), 37.5);
    EXPECT_EQ(restored.get(kParamAmount), 0) << "\"0,75\" reads as 0 as in the C locale";
}

} // namespace
} // namespace plok
