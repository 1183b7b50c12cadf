/*
 * Checks the round trip between notation text and Pattern through parse and format. Helpers render
 * a slot's strokes as voice/level/grace/pos:div text, so cases compare as plain strings. The tests
 * cover every library notation, how each word maps to strokes, word separators, error messages
 * with byte offsets, the 256-slot, 12-stroke and 255-sub-position limits, and formatting of
 * hand-built slots, including mixed divisions and truncation into a caller's buffer.
 */
#include "engine/library.h"
#include "engine/notation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace plok {
namespace {

// Patterns are 18 KiB: tests keep them off the stack.
Pattern& scratchPattern() {
    // One instance serves every test, so each parse or hand edit overwrites the last, and a
    // reference returned by parsed holds only until the next call.
    static Pattern pattern;
    return pattern;
}

// Parses text that must be valid.
const Pattern& parsed(const std::string& text) {
    Pattern& pattern = scratchPattern();
    ParseError error;
    // EXPECT rather than ASSERT: on a failed parse the test goes on with whatever slots parse had
    // written.
    EXPECT_TRUE(parse(text.c_str(), pattern, error)) << text << ": " << error.message;
    return pattern;
}

std::string strokeText(const Stroke& s) {
    return std::to_string(s.voice) + "/" + std::to_string(s.level) + "/" + std::to_string(s.grace) +
           "/" + std::to_string(s.pos) + ":" + std::to_string(s.div) + (s.buzz ? "~" : "");
}

std::string slotText(const Slot& slot) {
    std::string text;
    for (int k = 0; k < slot.count; ++k) {
        if (k) text += ' ';
        text += strokeText(slot.strokes[k]);
    }
    return text;
}

// Since format must give back the exact text, each library notation has to be written in the
// spelling format produces.
TEST(Notation, EveryLibraryEntryParsesAndFormatsBackToItsText) {
    for (const Rudiment& entry : kLibrary) {
        EXPECT_EQ(formatted(parsed(entry.notation)), entry.notation) << entry.name;
        EXPECT_GE(entry.perBeat, 1) << entry.name;
    }
}

// Each stroke is written voice/level/grace/pos:div, with "~" for a buzz.
TEST(Notation, WordsGiveTheirStrokes) {
    struct Case {
        const char* text;
        const char* strokes;
    };
    // Each character of a word is one sub-position, so div is the word's length and pos the
    // character's index: "RL" gives 0:2 and 1:2. Voices are R 0, L 1, K 2, @ 3; levels are ghost
    // 0, tap 1, accent 2. Lowercase letters are ghost graces that take no position, numbered down
    // to 1 next to the main stroke; + stacks a stroke at the same position, and a leading > marks
    // the main stroke, not the graces.
    const Case cases[] = {
        {"R", "0/1/0/0:1"},
        {"RL", "0/1/0/0:2 1/1/0/1:2"},
        {"R+K", "0/1/0/0:1 2/1/0/0:1"},
        {"R.", "0/1/0/0:2"},
        {".R", "0/1/0/1:2"},
        {">R", "0/2/0/0:1"},
        {"(L)", "1/0/0/0:1"},
        {"R~", "0/1/0/0:1~"},
        {"lR", "1/0/1/0:1 0/1/0/0:1"},
        {">lR", "1/0/1/0:1 0/2/0/0:1"},
        {"llR", "1/0/2/0:1 1/0/1/0:1 0/1/0/0:1"},
        {"lrlR", "1/0/3/0:1 0/0/2/0:1 1/0/1/0:1 0/1/0/0:1"},
        {"K", "2/1/0/0:1"},
        {"@", "3/1/0/0:1"},
        {"(>R)", "0/2/0/0:1"},          // accent wins over ghost
        {"(R", "0/0/0/0:1"},            // ghost lasts to the end of the word
        {"R)L", "0/1/0/0:2 1/1/0/1:2"}, // a lone ")" is harmless
        {"R+(L~)", "0/1/0/0:1 1/0/0/0:1~"},
        {"-", ""},
        {".", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slotText(parsed(c.text).slots[0]), c.strokes) << c.text;
}

TEST(Notation, BlanksAndBarLinesSeparateWords) {
    // Tab, newline and | all separate words, repeated separators add no slot, and a lone . is
    // written back as -.
    const Pattern& pattern = parsed(" R\t|L\n-|| . >K ");
    EXPECT_EQ(pattern.length, 5);
    EXPECT_EQ(formatted(pattern), "R L - - >K");
}

TEST(Notation, GhostDoesNotCrossAWord) {
    const Pattern& pattern = parsed("(L R)");
    EXPECT_EQ(pattern.slots[0].strokes[0].level, kGhost);
    EXPECT_EQ(pattern.slots[1].strokes[0].level, kTap);
}

TEST(Notation, ParseLeavesPerBeatAlone) {
    // perBeat is the caller's to set, since parse leaves it as it was; a success also resets error
    // to offset -1.
    Pattern& pattern = scratchPattern();
    pattern.perBeat = 7;
    ParseError error;
    ASSERT_TRUE(parse("R L", pattern, error));
    EXPECT_EQ(pattern.perBeat, 7);
    EXPECT_EQ(error.offset, -1);
    EXPECT_STREQ(error.message, "");
}

TEST(Notation, ErrorsReportTheirMessageAndOffset) {
    struct Case {
        std::string text;
        int offset;
        const char* message;
    };
    // Offsets are byte indexes of the first bad character: in "R R+.L" the . at 4 follows +;
    // thirteen strokes fail at index 12; "R " plus 255 dots and an R makes a 256-position word
    // that fails at its last byte, 257.
    const Case cases[] = {
        {"R X", 2, "unknown character"},
        {"R L-R", 3, "unknown character"},
        {"R2", 1, "unknown character"},
        {"R\r\nL", 1, "unknown character"}, // a carriage return belongs to its word
        {"R \xc3\xa9", 2, "unknown character"},
        {"L +R", 2, "+ needs a stroke before it"},
        {"R+", 1, "+ needs a stroke after it"},
        {"R R+.L", 4, "+ needs a stroke after it"},
        {"~R", 0, "~ needs a stroke before it"},
        {"Rl", 1, "a grace must come before the slot's first stroke"},
        {"RRRRRRRRRRRRR", 12, "too many strokes in one slot"},
        {"lllllllllllllR", 12, "too many strokes in one slot"},
        {"R >", 2, "graces with no stroke to lead into"},
        {"R ()", 2, "graces with no stroke to lead into"},
        {"R lr", 2, "graces with no stroke to lead into"},
        {"", 0, "empty pattern"},
        {" | \t\n||", 0, "empty pattern"},
        {"R " + std::string(255, '.') + "R", 257, "too many sub-positions in one slot"},
        {"R " + std::string(256, '.'), 257, "too many sub-positions in one slot"},
    };
    for (const Case& c : cases) {
        ParseError error;
        EXPECT_FALSE(parse(c.text.c_str(), scratchPattern(), error)) << c.text;
        EXPECT_EQ(error.offset, c.offset) << c.text;
        EXPECT_STREQ(error.message, c.message) << c.text;
    }
}

TEST(Notation, AFailedParseKeepsTheSlotsReadBeforeTheError) {
    ParseError error;
    Pattern& pattern = scratchPattern();
    // X at offset 4 stops the parse after R and L were already stored, so slots are written as
    // they are read.
    EXPECT_FALSE(parse("R L X K", pattern, error));
    EXPECT_EQ(pattern.length, 2);
}

TEST(Notation, SlotLimits) {
    std::string slots;
    for (int i = 0; i < 256; ++i)
        slots += i % 2 ? "- " : "R ";
    EXPECT_EQ(parsed(slots).length, 256);

    ParseError error;
    Pattern& pattern = scratchPattern();
    // Each "R " or "- " word takes two bytes, so the 257th slot starts at offset 512.
    EXPECT_FALSE(parse((slots + "-").c_str(), pattern, error));
    EXPECT_STREQ(error.message, "pattern longer than 256 slots");
    EXPECT_EQ(error.offset, 512);
    EXPECT_EQ(pattern.length, 256);

    // Eleven graces and the main stroke fill the twelve-stroke limit; graces count down from 11 at
    // strokes[0].
    const Slot& twelve = parsed("lllllllllllR").slots[0];
    EXPECT_EQ(twelve.count, 12);
    EXPECT_EQ(twelve.strokes[0].grace, 11);
    EXPECT_EQ(twelve.strokes[10].grace, 1);

    const Stroke& last = parsed("R" + std::string(254, '.')).slots[0].strokes[0];
    EXPECT_EQ(last.div, 255);
}

// Relies on a default Slot having count 0 and on callers passing no more strokes than a slot
// holds.
Slot makeSlot(std::initializer_list<Stroke> strokes) {
    Slot slot;
    for (const Stroke& s : strokes)
        slot.strokes[slot.count++] = s;
    return slot;
}

Stroke mainStroke(std::uint8_t voice, std::uint8_t level, std::uint8_t pos, std::uint8_t div) {
    return Stroke{voice, level, 0, pos, div, 0};
}

// Divisions 2 and 3 share the grid 6: position 1 of 3 becomes position 2 of 6, and reparsing gives
// div 6 for both strokes.
TEST(Notation, FormatWritesMixedDivisionsOnTheirCommonGrid) {
    Pattern& pattern = scratchPattern();
    pattern.length = 1;
    pattern.slots[0] = makeSlot({mainStroke(kRight, kTap, 0, 2), mainStroke(kLeft, kTap, 1, 3)});
    EXPECT_EQ(formatted(pattern), "R.L...");
    EXPECT_EQ(slotText(parsed("R.L...").slots[0]), "0/1/0/0:6 1/1/0/2:6");
}

// The grace stroke (right voice, ghost, grace 1) prints as r; when the first main stroke is
// accented, its > goes before the graces, as the second slot shows.
TEST(Notation, FormatWritesTheLeadAccentBeforeTheGraces) {
    Pattern& pattern = scratchPattern();
    pattern.length = 1;
    const Stroke grace{kRight, kGhost, 1, 0, 1, 0};
    const Slot slot =
        makeSlot({grace, mainStroke(kRight, kTap, 0, 1), mainStroke(kLeft, kAccent, 0, 1)});
    pattern.slots[0] = slot;
    EXPECT_EQ(formatted(pattern), "rR+>L");
    EXPECT_EQ(slotText(parsed("rR+>L").slots[0]), slotText(slot));

    pattern.length = 1;
    pattern.slots[0] =
        makeSlot({grace, mainStroke(kLeft, kAccent, 0, 1), mainStroke(kRight, kAccent, 0, 1)});
    EXPECT_EQ(formatted(pattern), ">rL+>R");
}

// 251 and 241 are prime, so the common grid is their product, 60491 positions: L at 1/241 lands at
// 251 and R at 250/251 lands at 250 * 241.
TEST(Notation, FormatOfTwoLargeDivisionsStaysExact) {
    Pattern& pattern = scratchPattern();
    pattern.length = 1;
    pattern.slots[0] =
        makeSlot({mainStroke(kRight, kTap, 250, 251), mainStroke(kLeft, kTap, 1, 241)});
    const std::string text = formatted(pattern);
    ASSERT_EQ(text.size(), 251u * 241u);
    EXPECT_EQ(text[251], 'L');
    EXPECT_EQ(text[250 * 241], 'R');
}

TEST(Notation, FormatTruncatesAndReportsTheFullLength) {
    // format returns the full length, 10, whatever the capacity: a capacity of 0 or below writes
    // nothing, 1 writes only the terminator, and 6 writes five characters plus the terminator and
    // stops.
    const Pattern& pattern = parsed(">lR L (R~)");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(format(pattern, buffer, 0), 10);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(format(pattern, buffer, -5), 10);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(format(pattern, buffer, 1), 10);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    EXPECT_EQ(format(pattern, buffer, 6), 10);
    EXPECT_STREQ(buffer, ">lR L");
    EXPECT_EQ(buffer[6], 'x');

    Pattern& empty = scratchPattern();
    empty.length = 0;
    EXPECT_EQ(format(empty, buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
}

} // namespace
} // namespace plok
