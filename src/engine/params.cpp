/*
 * Holds the parameter table and the conversions between stored values, display text and Settings.
 * Each parameter is one atomic double in Params::values. applyParam clamps each value, rounds
 * stepped ones and stores it, and settings() reads the values back as the engine's integers and
 * flags. valueToText and textToValue turn values into host display strings and back; the rudiment,
 * blend and voicing names they share mean a name written by one reads back to the same index in
 * the other.
 */
#include "engine/params.h"

#include "engine/library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>

namespace plok {

// Roll styles: one bit per family, every family by default.
constexpr int kAllRollStyles = (1 << kFamilyCount) - 1;

// clang-format off
const ParamDesc kParamDescs[kParamCount] = {
    // id  name              min   max    default stepped automatable enumeration
    {0,  "Rudiment A",      0,    118,   15,     true,  true,  true},
    {1,  "Rudiment B",      0,    118,   21,     true,  true,  true},
    {2,  "Blend",           0,    8,     5,      true,  true,  true},
    {3,  "Amount",          0,    1,     0.5,    false, true,  false},
    {4,  "Seed",            1,    999,   1,      true,  true,  false},
    {5,  "Evolve",          0,    1,     0,      true,  true,  false},
    {6,  "Mutate",          0,    1,     0,      false, true,  false},
    {7,  "Phase",           0,    63,    0,      true,  true,  false},
    {8,  "Drift",           0,    32,    0,      true,  true,  false},
    {9,  "Grid",            0,    8,     0,      true,  true,  false},
    {10, "Rate",            0,    2,     1,      true,  true,  false},
    {11, "Rotate",          0,    63,    0,      true,  true,  false},
    {12, "Reverse",         0,    1,     0,      true,  true,  false},
    {13, "Invert",          0,    1,     0,      true,  true,  false},
    {14, "Swing",           0,    0.5,   0,      false, true,  false},
    {15, "Trigger",         0,    1,     0,      true,  true,  true},
    {16, "Voicing",         0,    16,    0,      true,  true,  true},
    {17, "Note R",          0,    127,   38,     true,  true,  false},
    {18, "Note L",          0,    127,   38,     true,  true,  false},
    {19, "Kick note",       -1,   127,   36,     true,  true,  false},
    {20, "Call note",       -1,   127,   78,     true,  true,  false},
    {21, "Channel",         1,    16,    10,     true,  true,  false},
    {22, "Accent vel",      1,    127,   120,    true,  true,  false},
    {23, "Tap vel",         1,    127,   84,     true,  true,  false},
    {24, "Ghost vel",       1,    127,   36,     true,  true,  false},
    {25, "Grace vel",       1,    127,   52,     true,  true,  false},
    {26, "Grace gap",       5,    80,    22,     false, true,  false},
    {27, "Buzz bounces",    2,    12,    6,      true,  true,  false},
    {28, "Gate",            5,    500,   40,     false, true,  false},
    {29, "Human vel",       0,    30,    0,      false, true,  false},
    {30, "Human time",      0,    20,    0,      false, true,  false},
    {31, "Export MIDI",     0,    1,     0,      true,  true,  false},
    {32, "Export loops",    1,    64,    4,      true,  true,  false},
    // Only the editor's re-roll button reads it, so a host has no reason to automate it.
    {33, "Roll styles",     0,    kAllRollStyles, kAllRollStyles, true, false, false},
};

// One row for each Voicing value 0 .. 16, matching that parameter's range; the last row, Custom,
// holds -1 in both number fields.
const Voicing kVoicings[kVoicingCount] = {
    {"Snare", 38, 38},
    {"Snare / Side Stick", 38, 37},
    {"Electric Snare", 40, 40},
    {"Snare / Clap", 38, 39},
    {"High / Low Tom", 48, 45},
    {"Floor Toms", 43, 41},
    {"Closed Hat", 42, 42},
    {"Hat / Snare", 42, 38},
    {"Ride / Snare", 51, 38},
    {"Bongos", 60, 61},
    {"Congas", 63, 64},
    {"Timbales", 65, 66},
    {"Agogo", 67, 68},
    {"Wood Blocks", 76, 77},
    {"Claves / Cowbell", 75, 56},
    {"Noh (Block / Bongo)", 76, 61},
    {"Custom", -1, -1},
};
// clang-format on

namespace {

// Indexed by the stored Rate value 0 .. 2; these are the same texts that the rate words in wordsOf
// accept.
const char* const kRateTexts[3] = {"x1/2", "x1", "x2"};

// nearest() as a 32-bit integer, saturating outside its range; value must not be NaN.
std::int32_t nearestInt(double value) {
    // Example: 2.5 gives 3 and 3e12 gives INT32_MAX, so out-of-range values reach the range checks
    // in valueToText instead of overflowing the cast.
    const double n = nearest(value);
    if (n <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (n >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(n);
}

std::int32_t storedInt(const Params& params, ParamId id) {
    // The cast truncates, but applyParam rounds stepped parameters before storing them, so no
    // fraction is lost for those.
    return static_cast<std::int32_t>(params.get(id));
}

// A mask with no bits set counts as all 11 families, as pickRudiment falls back to every family
// when the mask enables none; 0b101 gives 2.
int rollStyleCount(std::int32_t mask) {
    int count = 0;
    for (int f = 0; f < kFamilyCount; ++f)
        count += mask >> f & 1;
    return count == 0 ? kFamilyCount : count;
}

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The index of text among names, or -1.
int indexOf(const char* text, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(text, names[i]) == 0) return i;
    return -1;
}

// Accepts a name either exactly or followed by " (r)", the suffix valueToText adds to
// reconstructions; the suffix is accepted on any entry. An entry whose name only begins the text,
// with other text after it, is skipped.
int rudimentIndex(const char* text) {
    for (int i = 0; i < kLibrarySize; ++i) {
        const char* name = kLibrary[i].name;
        if (!startsWith(text, name)) continue;
        const char* rest = text + std::strlen(name);
        if (*rest == '\0' || std::strcmp(rest, " (r)") == 0) return i;
    }
    return -1;
}

int voicingIndex(const char* text) {
    for (int i = 0; i < kVoicingCount; ++i)
        if (std::strcmp(text, kVoicings[i].name) == 0) return i;
    return -1;
}

struct Word {
    const char* text;
    double value;
};

// The display texts that name one value without holding it as a number, by id.
std::span<const Word> wordsOf(std::uint32_t id) {
    // Each value is the one that valueToText turns into that text, so the text reads back: "Off"
    // for Kick note or Call note gives -1, and Drift's "1 step / loop" gives 1.
    static const Word offOn[] = {{"Off", 0}, {"On", 1}};
    static const Word trigger[] = {{"Hold key", 0}, {"Transport", 1}};
    static const Word noKey[] = {{"Off", -1}};
    static const Word natural[] = {{"Natural", 0}};
    static const Word rate[] = {{"x1/2", 0}, {"x1", 1}, {"x2", 2}};
    static const Word drift[] = {{"Off", 0}, {"1 step / loop", 1}};
    static const Word exportMidi[] = {{"Press", 0}, {"Writing", 1}};
    switch (id) {
    case kParamEvolve:
    case kParamReverse:
    case kParamInvert:
        return offOn;
    case kParamTrigger:
        return trigger;
    case kParamKickNote:
    case kParamCallNote:
        return noKey;
    case kParamGrid:
        return natural;
    case kParamRate:
        return rate;
    case kParamDrift:
        return drift;
    case kParamExportMidi:
        return exportMidi;
    default:
        // A parameter with no words falls through to the number reading in textToValue.
        return {};
    }
}

// The leading number of text as strtod reads it; false when there is none or it is not finite.
bool leadingNumber(const char* text, double& out, const char** end) {
    char* stop = nullptr;
    // strtod skips leading whitespace and stops at the first character it cannot use, so "40.0 ms"
    // reads 40 and the unit is ignored; "inf" and "nan" are refused below.
    const double value = std::strtod(text, &stop);
    if (stop == text || !std::isfinite(value)) return false;
    out = value;
    if (end) *end = stop;
    return true;
}

// Drift's "1 step / N loops".
bool driftLoops(const char* text, double& out) {
    static const char prefix[] = "1 step / ";
    if (!startsWith(text, prefix)) return false;
    const char* end = nullptr;
    double loops = 0;
    // sizeof prefix - 1 skips the prefix without its NUL, and only " loops" may follow the number,
    // so "1 step / 3 loops" reads 3.
    if (!leadingNumber(text + sizeof prefix - 1, loops, &end) || std::strcmp(end, " loops") != 0)
        return false;
    out = loops;
    return true;
}

// A whole base-10 integer in 0 .. kAllRollStyles, nothing after it; or the display text
// "N of 11 styles", which reads back as the first N families.
bool rollStylesMask(const char* text, double& out) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text) return false;
    // A bare integer is taken as the mask itself, 0 .. 2047.
    if (*end == '\0') {
        if (n < 0 || n > kAllRollStyles) return false;
        out = static_cast<double>(n);
        return true;
    }
    char shown[32];
    // Building the suffix from kFamilyCount keeps it equal to what valueToText writes.
    std::snprintf(shown, sizeof shown, " of %d styles", kFamilyCount);
    // The digit test refuses a leading sign or blank, which strtol would otherwise skip.
    if (std::strcmp(end, shown) != 0 || n < 1 || n > kFamilyCount ||
        !std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    // Example: "3 of 11 styles" gives 7, which is families 0 to 2.
    out = static_cast<double>((1 << n) - 1);
    return true;
}

} // namespace

double nearest(double value) {
    // std::round rounds halves away from zero: 0.5 gives 1, -0.5 gives -1, and -0.4 gives -0.0.
    return std::round(value);
}

Params::Params() {
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        values[id].store(kParamDescs[id].defaultValue, std::memory_order_relaxed);
}

Settings Params::settings() const {
    // Each field is read with its own load; storedInt truncates the integers and any nonzero value
    // sets a flag.
    Settings s;
    s.rudimentA = storedInt(*this, kParamRudimentA);
    s.rudimentB = storedInt(*this, kParamRudimentB);
    s.blend = storedInt(*this, kParamBlend);
    s.amount = get(kParamAmount);
    s.seed = storedInt(*this, kParamSeed);
    s.evolve = storedInt(*this, kParamEvolve) != 0;
    s.mutate = get(kParamMutate);
    s.phase = storedInt(*this, kParamPhase);
    s.drift = storedInt(*this, kParamDrift);
    s.grid = storedInt(*this, kParamGrid);
    s.rotate = storedInt(*this, kParamRotate);
    s.reverse = storedInt(*this, kParamReverse) != 0;
    s.invert = storedInt(*this, kParamInvert) != 0;
    return s;
}

double Params::rate() const {
    // The index is clamped to 0 .. 2 before it reaches kRates.
    return kRates[std::clamp(storedInt(*this, kParamRate), 0, 2)];
}

bool Params::valueToText(std::uint32_t id, double value, char* buffer, std::uint32_t size) {
    if (id >= kParamCount || std::isnan(value)) return false;
    // Index-like parameters are shown from the rounded value, while the percent and millisecond
    // cases format value itself.
    const std::int32_t n = nearestInt(value);
    auto write = [&](const char* format, auto... args) {
        // snprintf cuts the text to size - 1 characters, and write returns true whatever the
        // length.
        std::snprintf(buffer, size, format, args...);
        return true;
    };
    switch (id) {
    case kParamRudimentA:
    case kParamRudimentB:
        // An index outside the table returns false with no text written.
        if (n < 0 || n >= kLibrarySize) return false;
        return write("%s%s", kLibrary[n].name, kLibrary[n].attested ? "" : " (r)");
    case kParamBlend:
        if (n < 0 || n >= kBlendCount) return false;
        return write("%s", kBlendNames[n]);
    case kParamVoicing:
        if (n < 0 || n >= kVoicingCount) return false;
        return write("%s", kVoicings[n].name);
    case kParamAmount:
    case kParamMutate:
    case kParamSwing:
        // Example: Amount 0.5 is shown as "50%"; "%%" prints one percent sign.
        return write("%.0f%%", value * 100);
    case kParamEvolve:
    case kParamReverse:
    case kParamInvert:
        return write("%s", n == 0 ? "Off" : "On");
    case kParamDrift:
        if (n == 0) return write("%s", "Off");
        if (n == 1) return write("%s", "1 step / loop");
        // Example: 4 gives "1 step / 4 loops", which driftLoops reads back as 4.
        return write("1 step / %d loops", n);
    case kParamGrid:
        return n == 0 ? write("%s", "Natural") : write("%d / beat", n);
    case kParamRate:
        return write("%s", kRateTexts[n < 0 ? 0 : n > 2 ? 2 : n]);
    case kParamTrigger:
        return write("%s", n == 0 ? "Hold key" : "Transport");
    case kParamKickNote:
    case kParamCallNote:
        return n < 0 ? write("%s", "Off") : write("%d", n);
    case kParamGraceGap:
    case kParamGate:
    case kParamHumanTime:
        return write("%.1f ms", value);
    case kParamExportMidi:
        return write("%s", n == 0 ? "Press" : "Writing");
    case kParamRollStyles:
        // Shows how many families the mask enables, not which ones: 0 and 2047 both show "11 of 11
        // styles", and a mask of families 0 and 5 shows "2 of 11 styles", which reads back as 3.
        return write("%d of %d styles", rollStyleCount(n), kFamilyCount);
    default:
        return write("%d", n);
    }
}

bool Params::textToValue(std::uint32_t id, const char* text, double& out) {
    // The order of the checks decides which reading wins: names first, then the roll-style forms,
    // then the fixed words, then Drift's loop form, and last a plain leading number.
    if (id >= kParamCount || text == nullptr) return false;
    int index = -1;
    if (id == kParamRudimentA || id == kParamRudimentB) index = rudimentIndex(text);
    if (id == kParamBlend) index = indexOf(text, kBlendNames, kBlendCount);
    if (id == kParamVoicing) index = voicingIndex(text);
    // A text that names nothing falls through to the number path, so "15" still reads as rudiment
    // index 15.
    if (index >= 0) {
        out = index;
        return true;
    }
    if (id == kParamRollStyles) return rollStylesMask(text, out);
    for (const Word& word : wordsOf(id))
        if (std::strcmp(text, word.text) == 0) {
            out = word.value;
            return true;
        }
    if (id == kParamDrift && driftLoops(text, out)) return true;

    double value = 0;
    if (!leadingNumber(text, value, nullptr)) return false;
    const bool percent = id == kParamAmount || id == kParamMutate || id == kParamSwing;
    // Only a text containing "%" is divided: "50%" gives 0.5, while "50" stays 50 and applyParam
    // clamps it to Amount's maximum of 1.
    if (percent && std::strchr(text, '%')) value /= 100;
    out = value;
    return true;
}

bool applyParam(Params& params, std::uint32_t id, double value) {
    // Returns true only for a press of Export MIDI; every other write returns false.
    if (id >= kParamCount || std::isnan(value)) return false;
    const ParamDesc& desc = kParamDescs[id];
    if (id == kParamExportMidi) {
        // Below 0 stores 0, the rest is clamped to 1 and rounded: below 0.5 is 0, the rest 1.
        const double stored = value < 0.5 ? 0.0 : 1.0;
        // exchange reads the old value and stores the new one in one step, so when two writes of 1
        // race, only the one that saw 0 reports the press.
        const double previous = params.values[id].exchange(stored, std::memory_order_relaxed);
        return value >= 0.5 && previous < 0.5;
    }
    // The value is clamped first, then rounded. Stepped bounds in the table are whole numbers, so
    // rounding keeps the value in range: for Seed, 1000.6 becomes 999 and 0.2 becomes 1.
    double v = value < desc.min ? desc.min : std::fmin(value, desc.max);
    if (desc.stepped) v = nearest(v);
    // Example: Kick note -0.3 rounds to -0.0 and is stored as 0.
    if (v == 0) v = 0; // a negative zero would be shown and saved as "-0"
    params.values[id].store(v, std::memory_order_relaxed);
    return false;
}

} // namespace plok
