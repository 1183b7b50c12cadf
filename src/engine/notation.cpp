/*
 * Converts between the word-per-slot rudiment text and Pattern. parse splits the text at blanks
 * and hands each word to parseWord, which numbers the main strokes' sub-positions, marks the
 * graces and sets each main stroke's div to the slot's sub-position count. format walks the slots,
 * and formatSlot rebuilds each word with strokes of different div placed on one common grid.
 * Output goes through TextSink, which fills the caller's buffer and keeps counting past its end,
 * so format can report the full length and formatted can size a string from a first pass with no
 * buffer.
 */
#include "engine/notation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

namespace plok {
namespace {

// Indexed by voice: graces are written in lower case, main strokes in upper case.
constexpr char kLower[4] = {'r', 'l', 'k', '@'};
// parseWord searches only the first three entries of kLower, so the '@' in kLower is never matched
// and '@' cannot be a grace.
constexpr char kUpper[4] = {'R', 'L', 'K', '@'};

// div and pos are 8-bit, so one slot holds at most 255 sub-positions.
constexpr int kMaxSubPositions = 255;

// Because '|' counts as a blank, bar lines only separate words and leave nothing in the Pattern.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '|';
}
bool endsWord(char c) {
    return c == '\0' || isBlank(c);
}

// Records where and why parsing stopped and returns false, so callers can return its result
// directly.
bool fail(ParseError& error, std::int32_t offset, const char* message) {
    error.offset = offset;
    error.message = message;
    return false;
}

// Reads the word text[begin, end) into slot. Graces may only precede the first main stroke, so
// writing strokes in text order already puts the graces first.
bool parseWord(const char* text, std::int32_t begin, std::int32_t end, Slot& slot,
               ParseError& error) {
    // A count of 0 is also how a rest is stored: a lone "-" or "." returns here with no strokes.
    slot.count = 0;
    if (end - begin == 1 && (text[begin] == '-' || text[begin] == '.')) return true;

    // accentPending lasts only until the next main stroke, ghost lasts from "(" to ")", and
    // joinPending makes the next main stroke reuse the previous stroke's sub-position. Example:
    // ">R.L" gives R as an accent at position 0, L as a tap at position 2, and div 3.
    bool accentPending = false, ghost = false, joinPending = false;
    int subPositions = 0, graces = 0, mains = 0;
    for (std::int32_t i = begin; i < end; ++i) {
        const char c = text[i];
        switch (c) {
        case 'R':
        case 'L':
        case 'K':
        case '@': {
            if (slot.count == kMaxStrokes) return fail(error, i, "too many strokes in one slot");
            Stroke& stroke = slot.strokes[slot.count];
            stroke = Stroke{};
            stroke.voice = static_cast<std::uint8_t>(std::find(kUpper, kUpper + 4, c) - kUpper);
            stroke.level = accentPending ? kAccent : ghost ? kGhost : kTap;
            // In "R+L", L takes R's position without using a new one, so both strokes share one
            // sub-position and div is 1.
            if (joinPending) {
                stroke.pos = slot.strokes[slot.count - 1].pos;
            } else {
                if (subPositions == kMaxSubPositions)
                    return fail(error, i, "too many sub-positions in one slot");
                stroke.pos = static_cast<std::uint8_t>(subPositions++);
            }
            accentPending = joinPending = false;
            ++slot.count;
            ++mains;
            break;
        }
        case 'r':
        case 'l':
        case 'k': {
            // Refusing a grace after a main stroke keeps every grace at indices 0 .. graces-1 of
            // slot.strokes, which the grace numbering below relies on.
            if (mains > 0)
                return fail(error, i, "a grace must come before the slot's first stroke");
            if (slot.count == kMaxStrokes) return fail(error, i, "too many strokes in one slot");
            Stroke& stroke = slot.strokes[slot.count++];
            stroke = Stroke{};
            stroke.voice = static_cast<std::uint8_t>(std::find(kLower, kLower + 3, c) - kLower);
            stroke.level = kGhost;
            ++graces;
            break;
        }
        // An accent written before the graces, as in ">rR", stays pending across them and lands on
        // R, which matches how formatSlot writes it.
        case '>':
            accentPending = true;
            break;
        case '(':
            ghost = true;
            break;
        case ')':
            ghost = false;
            break;
        case '~':
            // Since mains > 0 and graces always come first, slot.count - 1 is a main stroke, so
            // only main strokes can buzz.
            if (mains == 0) return fail(error, i, "~ needs a stroke before it");
            slot.strokes[slot.count - 1].buzz = 1;
            break;
        case '+':
            if (mains == 0) return fail(error, i, "+ needs a stroke before it");
            joinPending = true;
            break;
        case '.':
            if (joinPending) return fail(error, i, "+ needs a stroke after it");
            if (subPositions == kMaxSubPositions)
                return fail(error, i, "too many sub-positions in one slot");
            ++subPositions;
            break;
        default:
            return fail(error, i, "unknown character");
        }
    }
    if (joinPending) return fail(error, end - 1, "+ needs a stroke after it");
    // Graces alone, as in "rl", fail here, and so does a word of several dots such as "..".
    if (mains == 0) return fail(error, begin, "graces with no stroke to lead into");

    // The first written grace lies farthest from its stroke.
    for (int k = 0; k < graces; ++k)
        slot.strokes[k].grace = static_cast<std::uint8_t>(graces - k);
    // Every main stroke gets the slot's total sub-positions as its div, trailing dots included:
    // "R." gives R at pos 0 with div 2.
    for (int k = graces; k < slot.count; ++k)
        slot.strokes[k].div = static_cast<std::uint8_t>(subPositions);
    return true;
}

// Collects formatted text: stores what fits in the buffer and counts all of it.
struct TextSink {
    char* buffer;
    std::int32_t size;
    // total counts every character put, stored or not. It is also the write position, because
    // characters are stored only while total is below size - 1.
    std::int64_t total = 0;

    void put(char c) { repeat(c, 1); }
    void repeat(char c, std::uint64_t n) {
        // One byte is held back for format's terminator. With size 0, as in formatted's measuring
        // pass, room is 0 and buffer is never touched, so buffer may be null.
        const std::int64_t room = std::max<std::int64_t>(0, std::int64_t{size} - 1 - total);
        const std::int64_t stored = static_cast<std::int64_t>(std::min<std::uint64_t>(n, room));
        if (stored > 0) std::fill_n(buffer + total, stored, c);
        total += static_cast<std::int64_t>(n);
    }
};

// accentWritten is true when formatSlot has already written this stroke's ">" ahead of the graces.
// The ghost parentheses enclose the buzz mark, giving "(R~)".
void formatStroke(const Stroke& stroke, bool accentWritten, TextSink& out) {
    if (stroke.level == kAccent && !accentWritten) out.put('>');
    if (stroke.level == kGhost) out.put('(');
    out.put(kUpper[stroke.voice]);
    if (stroke.buzz) out.put('~');
    if (stroke.level == kGhost) out.put(')');
}

void formatSlot(const Slot& slot, TextSink& out) {
    if (slot.count == 0) {
        out.put('-');
        return;
    }
    // Strokes of different div share one grid: their least common multiple.
    std::uint64_t grid = 1;
    bool hasGrace = false;
    const Stroke* firstOnBeat = nullptr;
    for (int k = 0; k < slot.count; ++k) {
        const Stroke& stroke = slot.strokes[k];
        if (stroke.grace > 0) {
            hasGrace = true;
            continue;
        }
        // Example: strokes of div 2 and div 3 give a grid of 6, and each stroke then sits at pos *
        // grid / div.
        grid = std::lcm(grid, std::uint64_t{stroke.div});
        if (stroke.pos == 0 && !firstOnBeat) firstOnBeat = &stroke;
    }

    // An accent on the stroke that a flam or drag leads into is written before the graces.
    const bool leadingAccent = hasGrace && firstOnBeat && firstOnBeat->level == kAccent;
    if (leadingAccent) out.put('>');
    // Counting grace numbers down writes the farthest grace first, which restores the order
    // parseWord read them in: for "rlR", grace 2 (r) is written before grace 1 (l).
    for (int g = kMaxStrokes; g >= 1; --g)
        for (int k = 0; k < slot.count; ++k)
            if (slot.strokes[k].grace == g) out.put(kLower[slot.strokes[k].voice]);

    // Visit only the occupied sub-positions, in order, and write the gaps between them as runs
    // of ".": a slot mixing two large divs can have tens of thousands of sub-positions.
    auto subPosition = [grid](const Stroke& s) { return s.pos * (grid / s.div); };
    // next is the first sub-position not yet written. Each pass finds the lowest occupied
    // sub-position at or after next, writes dots for the gap, then writes the strokes there joined
    // by "+". Example: R at div 2 pos 1 and L at div 3 pos 2 sit at 3 and 4 on grid 6, giving
    // "...RL.".
    std::uint64_t next = 0;
    for (;;) {
        std::uint64_t here = std::numeric_limits<std::uint64_t>::max();
        for (int k = 0; k < slot.count; ++k)
            if (slot.strokes[k].grace == 0 && subPosition(slot.strokes[k]) >= next)
                here = std::min(here, subPosition(slot.strokes[k]));
        if (here == std::numeric_limits<std::uint64_t>::max()) break;
        out.repeat('.', here - next);
        bool first = true;
        for (int k = 0; k < slot.count; ++k) {
            const Stroke& stroke = slot.strokes[k];
            if (stroke.grace != 0 || subPosition(stroke) != here) continue;
            if (!first) out.put('+');
            formatStroke(stroke, leadingAccent && &stroke == firstOnBeat, out);
            first = false;
        }
        next = here + 1;
    }
    // The trailing dots make each word grid characters long, so parsing the word back gives div =
    // grid.
    out.repeat('.', grid - next);
}

} // namespace

bool parse(const char* text, Pattern& out, ParseError& error) {
    out.length = 0;
    error = ParseError{};
    std::int32_t i = 0;
    for (;;) {
        while (isBlank(text[i]))
            ++i;
        if (text[i] == '\0') break;
        const std::int32_t begin = i;
        while (!endsWord(text[i]))
            ++i;
        Slot slot;
        // The word is parsed before the length check, so an error inside a word past the limit is
        // reported instead of the length error.
        if (!parseWord(text, begin, i, slot, error)) return false;
        if (out.length == kMaxSlots) return fail(error, begin, "pattern longer than 256 slots");
        out.slots[out.length++] = slot;
    }
    // A text made only of blanks and bar lines reaches this point with no slots.
    if (out.length == 0) return fail(error, 0, "empty pattern");
    return true;
}

std::int32_t format(const Pattern& pattern, char* buffer, std::int32_t size) {
    TextSink out{buffer, size};
    // Clamping keeps a Pattern whose length exceeds kMaxSlots from reading past its slots.
    const int length = std::min(pattern.length, kMaxSlots);
    for (int i = 0; i < length; ++i) {
        if (i > 0) out.put(' ');
        formatSlot(pattern.slots[i], out);
    }
    // The terminator goes right after the stored characters: at total when everything fit,
    // otherwise at size - 1.
    if (size > 0) buffer[std::min<std::int64_t>(out.total, size - 1)] = '\0';
    // total is 64-bit because gap runs can be long, so the returned length saturates at INT32_MAX.
    return static_cast<std::int32_t>(std::min<std::int64_t>(out.total, INT32_MAX));
}

std::string formatted(const Pattern& pattern) {
    // The first pass only measures. The second pass passes a size one more than the length, so the
    // terminator lands on the string's own terminating position and no character is cut.
    std::string text(static_cast<std::size_t>(format(pattern, nullptr, 0)), '\0');
    format(pattern, text.data(), static_cast<std::int32_t>(text.size() + 1));
    return text;
}

} // namespace plok
