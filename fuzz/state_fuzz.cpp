// Saved states from a host: loading any bytes never crashes, leaves every value valid and every
// own rudiment one that its text and steps per beat make, never loads "Export MIDI", names a
// preset only by names that keep the name rules, and what loaded saves and loads again to the
// same values, own rudiments and preset. Read as a preset, the same bytes load exactly when
// they load as a state, with a description of at most 200 bytes on one line.
#include "engine/custom.h"
#include "engine/params.h"
#include "engine/preset.h"
#include "engine/preset_name.h"
#include "engine/state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkInvariant(const plok::Params& params) {
    for (std::uint32_t id = 0; id < plok::kParamCount; ++id) {
        const plok::ParamDesc& desc = plok::kParamDescs[id];
        const double value = params.get(id);
        check(value >= desc.min && value <= desc.max); // false for NaN too
        check(!desc.stepped || value == std::nearbyint(value));
    }
}

// An active own rudiment is exactly what makeCustom makes of its own text and steps per beat.
void checkCustom(const plok::CustomRudiment& custom) {
    if (!custom.active) return;
    static plok::CustomRudiment remade;
    plok::ParseError error;
    check(plok::makeCustom(custom.text, custom.pattern.perBeat, remade, error));
    check(std::strcmp(remade.text, custom.text) == 0);
    check(remade.pattern.length == custom.pattern.length);
    check(std::memchr(custom.text, '\n', std::strlen(custom.text)) == nullptr);
}

// Both names of a loaded preset keep the name rules, or neither is set.
void checkPresetKey(const plok::PresetKey& key) {
    const std::size_t category = strnlen(key.category, sizeof key.category);
    const std::size_t name = strnlen(key.name, sizeof key.name);
    check(category < sizeof key.category && name < sizeof key.name);
    if (category == 0 && name == 0) return;
    check(!plok::presetNameError(key.category, category) && !plok::presetNameError(key.name, name));
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // Half of the inputs get the header, so that most of the time goes into the lines.
    std::string input(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1)) input = "plok v1\n" + input.substr(1);

    static plok::CustomRudiments customs, customsAgain; // too large for a fuzzer's stack
    customs = {};
    plok::Params params;
    plok::applyParam(params, plok::kParamExportMidi, 1);
    plok::applyParam(params, plok::kParamGate, 123.25);
    const plok::StateLoad load = plok::loadState(params, customs, input.data(), input.size());
    checkInvariant(params);
    checkCustom(customs.a);
    checkCustom(customs.b);
    checkPresetKey(load.preset);
    // Every line told has a line after the header, after the one told before, and a reason.
    std::int32_t lastLine = 1;
    for (std::int32_t i = 0; i < std::min(load.noteCount, plok::StateLoad::kMaxTold); ++i) {
        const plok::LineNote& told = load.notes[i];
        check(told.line > lastLine && told.reason[0] != '\0' &&
              std::memchr(told.reason, '\0', sizeof told.reason));
        lastLine = told.line;
    }
    static plok::Preset preset; // too large for a fuzzer's stack
    preset = {};
    check(plok::readPreset(input.data(), input.size(), preset).loaded == load.loaded);
    const std::size_t aboutSize = strnlen(preset.about, sizeof preset.about);
    check(aboutSize <= plok::kPresetAboutMax);
    for (std::size_t i = 0; i < aboutSize; ++i)
        check(static_cast<unsigned char>(preset.about[i]) >= 0x20);
    if (!load.loaded) {
        check(params.get(plok::kParamExportMidi) == 1 && params.get(plok::kParamGate) == 123.25);
        return 0;
    }
    check(params.get(plok::kParamExportMidi) == 0);

    char text[plok::kStateTextCapacity];
    const std::size_t length = plok::writeState(params, customs, text, sizeof text, load.preset);
    check(length > 0);
    plok::Params again;
    const plok::StateLoad reload = plok::loadState(again, customsAgain, text, length);
    check(reload.loaded && reload.noteCount == 0); // a saved state loads whole
    for (std::uint32_t id = 0; id < plok::kParamCount; ++id)
        check(sameBits(params.get(id), again.get(id)));
    check(plok::sameCustom(customs.a, customsAgain.a) &&
          plok::sameCustom(customs.b, customsAgain.b));
    check(std::strcmp(load.preset.category, reload.preset.category) == 0 &&
          std::strcmp(load.preset.name, reload.preset.name) == 0);
    return 0;
}
