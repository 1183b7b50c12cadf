// A card's own rudiment: a notation text the user typed in place of a library entry, kept with
// the pattern it parses to, so that every reader plays the very same slots.
//
// Plain values of fixed size: the plug-in copies them to the audio thread without allocating.
#pragma once

#include "engine/notation.h"
#include "engine/params.h"
#include "engine/pattern.h"
#include "engine/settings.h"

#include <cstddef>
#include <cstdint>

namespace plok {

// The longest own text, in bytes.
constexpr std::size_t kCustomTextMax = 256;
// The finest grid an own text may have: 64 steps to a beat.
constexpr std::int32_t kMaxPerBeat = 64;

struct CustomRudiment {
    bool active = false;                // false: the card plays its library rudiment
    char text[kCustomTextMax + 1] = {}; // NUL-terminated, on one line
    Pattern pattern;                    // the text parsed; perBeat is its steps per beat
};

// Cards A and B.
struct CustomRudiments {
    CustomRudiment a;
    CustomRudiment b;
};

// The own rudiment of the card whose rudiment parameter is param: A for kParamRudimentA, else B.
inline CustomRudiment& customOf(CustomRudiments& customs, std::uint32_t param) {
    return param == kParamRudimentA ? customs.a : customs.b;
}
inline const CustomRudiment& customOf(const CustomRudiments& customs, std::uint32_t param) {
    return param == kParamRudimentA ? customs.a : customs.b;
}

// Makes custom the active own rudiment of text with perBeat steps per beat. Line feeds and tabs
// become spaces (they separate words just the same), so the text stays one line. False, with
// custom unchanged and error set, when text is longer than kCustomTextMax bytes, perBeat lies
// outside 1..kMaxPerBeat (offset -1) or the text does not parse. Any thread; allocates nothing.
bool makeCustom(const char* text, std::int32_t perBeat, CustomRudiment& custom, ParseError& error);

// Whether two own rudiments play alike: both off, or both the same text on the same grid. Any
// thread.
bool sameCustom(const CustomRudiment& a, const CustomRudiment& b);

// settings with customA and customB pointing at the patterns of the active own rudiments (the
// pointers stay valid while customs lives unchanged). Any thread.
Settings withCustoms(Settings settings, const CustomRudiments& customs);

} // namespace plok
