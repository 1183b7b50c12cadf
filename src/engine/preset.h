// Presets: a saved-state text (with its own-rudiment lines) plus at most one line
//
//   about A short description of what the preset plays
//
// of at most kPresetAboutMax bytes, which a state loader skips as it skips every line it does not
// know. Loading a preset sets every parameter and both cards' own rudiments from it, except the
// set-up parameters, which say how PLOK sits in the user's set-up rather than what it plays.
//
// Plain records and free functions; nothing here is used on the audio thread. The Preset record
// is large (two own rudiments): keep it off small stacks.
#pragma once

#include "engine/custom.h"
#include "engine/params.h"
#include "engine/preset_name.h"
#include "engine/state.h"

#include <cstddef>
#include <cstdint>

namespace plok {

// The longest description, in bytes.
constexpr std::size_t kPresetAboutMax = 200;

// The text of any preset fits in this many bytes: a state plus "about ", the description and a
// line feed. A loader reads all of it back.
constexpr std::size_t kPresetTextCapacity = kStateTextCapacity + 6 + kPresetAboutMax + 1;
static_assert(kPresetTextCapacity <= kStateReadLimit);

// A preset as read: what it sets and what it says about itself.
struct Preset {
    double values[kParamCount] = {};      // every parameter, its default where the text has none
    CustomRudiments customs;              // inactive: the card plays its library rudiment
    char about[kPresetAboutMax + 1] = {}; // NUL-terminated UTF-8 on one line; empty when none
};

// Trigger, Channel, Export MIDI, Export loops and Roll styles: a preset never changes them.
bool isSetupParam(std::uint32_t id);

// Reads a preset text from the first kStateReadLimit bytes of data, as loadState reads a state
// (a missing parameter takes its default), into preset. The first "about " line gives the
// description, cut to kPresetAboutMax bytes at a character's end. Not loaded, with preset
// unchanged, when the text is not a state. Any thread but the audio thread.
StateLoad readPreset(const char* data, std::size_t size, Preset& preset);

// Sets every parameter but the set-up ones from preset through applyParam, and both cards' own
// rudiments. Any thread but the audio thread.
void applyPreset(const Preset& preset, Params& params, CustomRudiments& customs);

// Whether params and customs hold every value preset sets (each parameter but the set-up ones,
// and both own rudiments by text and steps per beat): the preset is loaded and unchanged. Any
// thread but the audio thread.
bool presetHolds(const Preset& preset, const Params& params, const CustomRudiments& customs);

// Writes the preset text of params, customs and about (no preset line, no terminating NUL) into
// buffer and returns its length; 0, writing nothing, when about is longer than kPresetAboutMax
// bytes or holds a control character, or the text does not fit in size bytes. Any thread.
std::size_t writePreset(const Params& params, const CustomRudiments& customs, const char* about,
                        char* buffer, std::size_t size);

} // namespace plok
