#include "engine/state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <system_error>

namespace plok {
namespace {

constexpr char kHeader[] = "plok v1\n";
constexpr std::size_t kHeaderSize = sizeof kHeader - 1;

// What an editor on another system may add to a saved text: a UTF-8 byte-order mark before it
// and a carriage return before every line feed.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;

// The longest line: id, space, a "%.17g" value such as -1.2345678901234567e-308, line feed.
constexpr std::size_t kMaxLineSize = 2 + 1 + 24 + 1;
constexpr char kCustomTag[] = "custom ";
constexpr std::size_t kCustomTagSize = sizeof kCustomTag - 1;
// "custom a 64 " and a notation of the longest, line feed.
constexpr std::size_t kMaxCustomLineSize = kCustomTagSize + 2 + 3 + kCustomTextMax + 1;
constexpr char kPresetTag[] = "preset ";
constexpr std::size_t kPresetTagSize = sizeof kPresetTag - 1;
// "preset CATEGORY/NAME", line feed.
constexpr std::size_t kMaxPresetLineSize = kPresetTagSize + 2 * kPresetNameMax + 1 + 1;
// A preset's description (engine/preset.h): a state loader skips it unsaid.
constexpr char kAboutTag[] = "about ";
constexpr std::size_t kAboutTagSize = sizeof kAboutTag - 1;
static_assert(kHeaderSize + kParamCount * kMaxLineSize + 2 * kMaxCustomLineSize +
                  kMaxPresetLineSize <=
              kStateTextCapacity);

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipSpace(const char* p, const char* end) {
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

bool startsWith(const char* p, const char* end, const char* prefix, std::size_t size) {
    return static_cast<std::size_t>(end - p) >= size && std::memcmp(p, prefix, size) == 0;
}

// The first line of a state after the header "plok v1" (its line feed optionally preceded by a
// carriage return, the whole optionally preceded by a byte-order mark), or null when there is
// none.
const char* afterHeader(const char* p, const char* end) {
    if (startsWith(p, end, kByteOrderMark, kByteOrderMarkSize)) p += kByteOrderMarkSize;
    constexpr std::size_t kName = kHeaderSize - 1; // "plok v1" without its line feed
    if (!startsWith(p, end, kHeader, kName)) return nullptr;
    p += kName;
    if (p < end && *p == '\r') ++p;
    return p < end && *p == '\n' ? p + 1 : nullptr;
}

// Reads an unsigned decimal id as "%u" does (white space, an optional sign, digits). Values that
// only wrapping around could bring below kParamCount count as unreadable.
bool readId(const char*& p, const char* end, std::uint32_t& id) {
    p = skipSpace(p, end);
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !isDigit(*p)) return false;
    std::uint64_t value = 0;
    for (; p < end && isDigit(*p); ++p)
        value = std::min<std::uint64_t>(value * 10 + (*p - '0'), 1u << 31);
    if (negative && value != 0) return false;
    id = static_cast<std::uint32_t>(value);
    return true;
}

// Whether a number that from_chars found out of range in [first, last) is too large rather than
// too small: its leading digit's place plus its exponent tells which side of 1 it lies on.
bool tooLarge(const char* first, const char* last, bool hex) {
    const int digitBits = hex ? 4 : 1; // hex: digits of 16 scaled by powers of 2
    std::int64_t place = 0;            // of the first significant digit: 1 = units
    bool seenPoint = false, seenSignificant = false;
    const char* p = first;
    for (; p < last && *p != 'e' && *p != 'E' && *p != 'p' && *p != 'P'; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (!seenSignificant && *p == '0') {
            if (seenPoint) --place;
        } else {
            seenSignificant = true;
            if (!seenPoint) ++place;
        }
    }
    std::int64_t exponent = 0;
    if (p < last) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        for (; p < last; ++p)
            exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), 1 << 30);
        if (negative) exponent = -exponent;
    }
    return place * digitBits + exponent > 0;
}

// Reads a floating-point number as "%lg" does in the "C" locale: white space, an optional sign,
// then a decimal or "0x" hexadecimal number, an infinity or a NaN. Out-of-range numbers become
// infinities or zeros of their sign.
bool readValue(const char*& p, const char* end, double& value) {
    p = skipSpace(p, end);
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p == end || *p == '+' || *p == '-') return false;

    std::from_chars_result result{p, std::errc::invalid_argument};
    bool hex = false;
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && p[2] != '+' && p[2] != '-') {
        result = std::from_chars(p + 2, end, value, std::chars_format::hex);
        hex = result.ec != std::errc::invalid_argument;
    }
    const char* digits = hex ? p + 2 : p;
    if (!hex) result = std::from_chars(p, end, value);
    if (result.ec == std::errc::invalid_argument) return false;
    if (result.ec == std::errc::result_out_of_range)
        value = tooLarge(digits, result.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) value = -value;
    p = result.ptr;
    return true;
}

char* writeCustom(char* p, char* end, char card, const CustomRudiment& custom) {
    const std::size_t length = static_cast<std::size_t>(
        std::find(custom.text, custom.text + kCustomTextMax, '\0') - custom.text);
    // The room is always there (see kMaxCustomLineSize); saying so lets the compiler see it.
    if (!custom.active || static_cast<std::size_t>(end - p) < kMaxCustomLineSize) return p;
    std::memcpy(p, kCustomTag, kCustomTagSize);
    p += kCustomTagSize;
    *p++ = card;
    *p++ = ' ';
    p = std::to_chars(p, end, custom.pattern.perBeat).ptr;
    *p++ = ' ';
    std::memcpy(p, custom.text, length);
    p += length;
    *p++ = '\n';
    return p;
}

template <std::size_t N>
std::size_t textLength(const char (&text)[N]) {
    return static_cast<std::size_t>(std::find(text, text + N - 1, '\0') - text);
}

char* writePresetLine(char* p, char* end, const PresetKey& preset) {
    const std::size_t category = textLength(preset.category);
    const std::size_t name = textLength(preset.name);
    // A name that could not be read back (none, or one that breaks the name rules) is not
    // written. The room is always there (see kMaxPresetLineSize); saying so lets the compiler
    // see it.
    if (presetNameError(preset.category, category) || presetNameError(preset.name, name) ||
        static_cast<std::size_t>(end - p) < kMaxPresetLineSize)
        return p;
    std::memcpy(p, kPresetTag, kPresetTagSize);
    p += kPresetTagSize;
    std::memcpy(p, preset.category, category);
    p += category;
    *p++ = '/';
    std::memcpy(p, preset.name, name);
    p += name;
    *p++ = '\n';
    return p;
}

// "preset CATEGORY/NAME" up to the line's end (without a carriage return before the line feed)
// into preset, when both names keep the name rules. Null when taken, else why not.
const char* readPresetLine(const char* p, const char* lineEnd, PresetKey& preset) {
    p += kPresetTagSize;
    const char* end = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    std::string_view category, name;
    if (!splitPresetKey(std::string_view(p, static_cast<std::size_t>(end - p)), category, name))
        return "no / between the category and the name";
    if (makePresetKey(category.data(), category.size(), name.data(), name.size(), preset))
        return nullptr;
    const char* why = presetNameError(category.data(), category.size());
    return why ? why : presetNameError(name.data(), name.size());
}

// Whether the line from p to lineEnd is a custom line: its first word is "custom".
bool isCustomLine(const char* p, const char* lineEnd) {
    constexpr std::size_t kWord = kCustomTagSize - 1; // "custom" without its space
    return startsWith(p, lineEnd, kCustomTag, kWord) && (p + kWord == lineEnd || isSpace(p[kWord]));
}

// Copies the texts in order into reason, as much as fits with its NUL.
void writeReason(char (&reason)[sizeof LineNote::reason],
                 std::initializer_list<const char*> texts) {
    std::size_t length = 0;
    for (const char* text : texts)
        for (; *text && length + 1 < sizeof reason; ++text)
            reason[length++] = *text;
    reason[length] = '\0';
}

// "custom CARD PERBEAT NOTATION" up to the line's end (a carriage return before the line feed
// is not part of the notation). A line that cannot be taken leaves the card as it was: false,
// with reason saying why.
bool readCustom(const char* p, const char* lineEnd, CustomRudiments& customs,
                char (&reason)[sizeof LineNote::reason]) {
    if (!startsWith(p, lineEnd, kCustomTag, kCustomTagSize))
        return writeReason(reason, {"no card a or b after \"custom \""}), false;
    p += kCustomTagSize;
    if (lineEnd - p < 2 || (*p != 'a' && *p != 'b') || p[1] != ' ')
        return writeReason(reason, {"no card a or b after \"custom \""}), false;
    CustomRudiment& custom = *p == 'a' ? customs.a : customs.b;
    p += 2;
    std::int32_t perBeat = 0;
    const std::from_chars_result result = std::from_chars(p, lineEnd, perBeat);
    if (result.ec != std::errc{} || result.ptr == lineEnd || *result.ptr != ' ')
        return writeReason(reason, {"no steps per beat and notation after the card"}), false;
    p = result.ptr + 1;
    const char* end = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    if (static_cast<std::size_t>(end - p) > kCustomTextMax)
        return writeReason(reason, {"the notation is longer than 256 bytes"}), false;
    char text[kCustomTextMax + 1];
    std::memcpy(text, p, static_cast<std::size_t>(end - p));
    text[end - p] = '\0';
    ParseError error;
    if (makeCustom(text, perBeat, custom, error)) return true;
    if (error.offset < 0) return writeReason(reason, {error.message}), false;
    char offset[12] = {};
    std::to_chars(offset, offset + sizeof offset - 1, error.offset);
    writeReason(reason, {"the notation has an error at ", offset, ": ", error.message});
    return false;
}

// Notes the reason made of texts for line number: told while there is room, always counted.
void note(StateLoad& load, std::int32_t number, std::initializer_list<const char*> texts) {
    if (load.noteCount < StateLoad::kMaxTold) {
        LineNote& told = load.notes[load.noteCount];
        told.line = number;
        writeReason(told.reason, texts);
    }
    ++load.noteCount;
}

// A piece of a line as a reason quotes it: at most 40 bytes, cut where a UTF-8 character ends,
// control characters as "?", in quotes.
struct Quoted {
    char text[48] = {};
    Quoted(const char* p, const char* end) {
        if (end > p && end[-1] == '\r') --end;
        std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(end - p), 40);
        if (length < static_cast<std::size_t>(end - p))
            while (length > 0 && (static_cast<unsigned char>(p[length]) & 0xC0) == 0x80)
                --length;
        text[0] = '"';
        for (std::size_t i = 0; i < length; ++i)
            text[i + 1] = static_cast<unsigned char>(p[i]) < 0x20 || p[i] == 0x7F ? '?' : p[i];
        text[length + 1] = '"';
    }
};

// A number as the state writes it, shortest form that reads back.
struct NumberText {
    char text[32] = {};
    explicit NumberText(double value) { std::to_chars(text, text + sizeof text - 1, value); }
    explicit NumberText(std::uint32_t value) { std::to_chars(text, text + sizeof text - 1, value); }
};

// Whether the line from p to lineEnd holds nothing but white space.
bool isBlank(const char* p, const char* lineEnd) {
    return skipSpace(p, lineEnd) == lineEnd;
}

// A line that starts with id (p just after it, the text ending at textEnd): applies its value as
// loadState does, and notes a line that is skipped or a value that is changed.
void readParamLine(std::uint32_t id, const char* p, const char* lineEnd, const char* textEnd,
                   std::int32_t number, Params& params, StateLoad& load) {
    const NumberText idText(id);
    if (id >= kParamCount)
        return note(load, number,
                    {"parameter ", idText.text, " is unknown to this version: skipped"});
    const char* const valueStart = skipSpace(p, lineEnd);
    double value = 0;
    const ParamDesc& desc = kParamDescs[id];
    // As "%u %lg" reads it, the value may follow on a later line.
    if (!readValue(p, textEnd, value) || std::isnan(value)) {
        if (isBlank(valueStart, lineEnd))
            return note(load, number,
                        {"parameter ", idText.text, " (", desc.name, ") has no value: skipped"});
        const Quoted text(valueStart, lineEnd);
        return note(load, number,
                    {"parameter ", idText.text, " (", desc.name, "): ", text.text,
                     " is not a number: skipped"});
    }
    if (id == kParamExportMidi) {
        if (value != 0)
            note(load, number,
                 {"parameter ", idText.text, " (", desc.name,
                  ") is never loaded, so that a state never starts an export: skipped"});
        return;
    }
    applyParam(params, id, value);
    const double stored = params.get(id);
    if (stored == value) return;
    const NumberText read(value), set(stored), min(desc.min), max(desc.max);
    if (value < desc.min || value > desc.max)
        note(load, number,
             {"parameter ", idText.text, " (", desc.name, "): ", read.text, " is out of range (",
              min.text, " to ", max.text, "): set to ", set.text});
    else
        note(load, number,
             {"parameter ", idText.text, " (", desc.name, "): ", read.text,
              " is not a whole step: set to ", set.text});
}

// A line that starts with no id: a custom, preset or about line, or one this version does not
// read, noted.
void readWordLine(const char* line, const char* lineEnd, std::int32_t number,
                  CustomRudiments& customs, StateLoad& load) {
    if (isCustomLine(line, lineEnd)) {
        char reason[sizeof LineNote::reason] = {};
        if (!readCustom(line, lineEnd, customs, reason))
            note(load, number,
                 {"the custom line is skipped, its card plays its library rudiment: ", reason});
    } else if (startsWith(line, lineEnd, kPresetTag, kPresetTagSize)) {
        if (const char* why = readPresetLine(line, lineEnd, load.preset))
            note(load, number, {"the preset line is skipped: ", why});
    } else if (!startsWith(line, lineEnd, kAboutTag, kAboutTagSize) && !isBlank(line, lineEnd)) {
        const Quoted text(line, lineEnd);
        note(load, number, {text.text, " is not a line PLOK reads: skipped"});
    }
}

} // namespace

std::size_t writeState(const Params& params, const CustomRudiments& customs, char* buffer,
                       std::size_t size, const PresetKey& preset) {
    char text[kStateTextCapacity];
    char* p = text;
    char* const end = text + sizeof text;
    std::memcpy(p, kHeader, kHeaderSize);
    p += kHeaderSize;
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        const double value = id == kParamExportMidi ? 0.0 : params.get(id);
        // end - 1: room for the separator even if a number did not fit (it always does).
        p = std::to_chars(p, end - 1, id).ptr;
        *p++ = ' ';
        p = std::to_chars(p, end - 1, value, std::chars_format::general, 17).ptr;
        *p++ = '\n';
    }
    p = writeCustom(p, end, 'a', customs.a);
    p = writeCustom(p, end, 'b', customs.b);
    p = writePresetLine(p, end, preset);
    const std::size_t length = static_cast<std::size_t>(p - text);
    if (length > size) return 0;
    std::memcpy(buffer, text, length);
    return length;
}

StateLoad loadState(Params& params, CustomRudiments& customs, const char* data, std::size_t size) {
    StateLoad load;
    size = std::min(size, kStateReadLimit);
    const char* const nul = static_cast<const char*>(std::memchr(data, '\0', size));
    const char* const end = nul ? nul : data + size;
    const char* const first = afterHeader(data, end);
    if (!first) return load;
    load.loaded = true;

    for (std::uint32_t id = 0; id < kParamCount; ++id)
        applyParam(params, id, kParamDescs[id].defaultValue);
    customs.a.active = false;
    customs.b.active = false;

    std::int32_t number = 2; // the header is line 1
    for (const char* line = first; line < end; ++number) {
        const char* const feed = static_cast<const char*>(std::memchr(line, '\n', end - line));
        const char* const lineEnd = feed ? feed : end;
        const char* p = line;
        std::uint32_t id = 0;
        if (readId(p, lineEnd, id))
            readParamLine(id, p, lineEnd, end, number, params, load);
        else
            readWordLine(line, lineEnd, number, customs, load);
        if (!feed) break;
        line = feed + 1;
    }
    return load;
}

std::vector<std::string> describeNotes(const StateLoad& load) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < std::min(load.noteCount, StateLoad::kMaxTold); ++i)
        lines.push_back("line " + std::to_string(load.notes[i].line) + ": " + load.notes[i].reason);
    const std::int32_t more = load.noteCount - StateLoad::kMaxTold;
    if (more > 0)
        lines.push_back("and " + std::to_string(more) + " more " + (more == 1 ? "line" : "lines") +
                        " skipped or changed");
    return lines;
}

} // namespace plok
