// What a factory preset plays offline, for the tests of program changes: its loop length and the
// engine's render of its notes, at the samples the player puts them on at 120 bpm and 48 kHz
// (half a sample rounds up), and the state of a plug-in in Transport mode that loaded it.
#pragma once

#include "engine/compiler.h"
#include "engine/custom.h"
#include "engine/factory_presets.h"
#include "engine/params.h"
#include "engine/preset.h"
#include "engine/render.h"
#include "engine/state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace plok::test {

constexpr double kSamplesPerBeat = 24000.0; // 120 bpm at 48 kHz

inline std::int64_t sampleOfBeat(double beat) {
    const double samples = std::round(beat * kSamplesPerBeat * 1024.0) / 1024.0;
    return static_cast<std::int64_t>(std::floor(samples + 0.5));
}

struct OfflineNote {
    std::int64_t sample = 0;
    int key = 0;
    int velocity = 0;
    bool operator==(const OfflineNote&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const OfflineNote& n) {
    return out << n.sample << " on " << n.key << " " << n.velocity;
}

inline void sortNotes(std::vector<OfflineNote>& notes) {
    std::sort(notes.begin(), notes.end(), [](const OfflineNote& a, const OfflineNote& b) {
        return a.sample != b.sample ? a.sample < b.sample
               : a.key != b.key     ? a.key < b.key
                                    : a.velocity < b.velocity;
    });
}

struct PresetPlay {
    std::string key;              // "CATEGORY/NAME"
    std::string category;         // its category
    int program = 0;              // its place in its category
    double loopBeats = 0.0;       // the length of its loop
    std::vector<NoteEvent> notes; // the render of its first loops
    // Its first step has a note before it (a grace), which the render puts at beat 0 and a
    // transport starting at beat 0 does not play.
    bool leadsIn = false;
    std::string state;          // a Transport mode state that loaded it
    std::vector<double> values; // every parameter as the store holds it, Trigger at Transport
};

// The factory preset number program of category, rendered over loops loops.
inline PresetPlay playOf(const char* category, int program, int loops = 24) {
    PresetPlay play;
    int index = 0;
    const FactoryPreset* found = nullptr;
    for (const FactoryPreset& preset : factoryPresets())
        if (std::strcmp(preset.category, category) == 0 && index++ == program) found = &preset;
    if (!found) return play;
    play.key = std::string(category) + "/" + found->name;
    play.category = category;
    play.program = program;
    const auto preset = std::make_unique<Preset>();
    readPreset(found->text, found->size, *preset);
    Params params;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        applyParam(params, id, preset->values[id]);
    applyParam(params, kParamTrigger, 1);
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        play.values.push_back(params.get(id));
    const Settings settings = withCustoms(params.settings(), preset->customs);
    Timing timing;
    Keys keys;
    fillTimingAndKeys(params, 120.0, timing, keys);
    const auto pattern = std::make_unique<Pattern>();
    const auto scratch = std::make_unique<Scratch>();
    compile(settings, 0, *pattern, *scratch);
    play.loopBeats = pattern->length * stepLength(*pattern, timing.rate);
    forEachHit(*pattern, timing, 0, [&](double beat, int, int) { play.leadsIn |= beat < 0.0; });
    play.notes = render(settings, timing, keys, loops);
    PresetKey presetKey;
    makePresetKey(found->category, std::strlen(found->category), found->name,
                  std::strlen(found->name), presetKey);
    std::string text(kStateTextCapacity, '\0');
    text.resize(writeState(params, preset->customs, text.data(), text.size(), presetKey));
    play.state = text;
    return play;
}

// The beat at which a change arriving at sample change switches from old: the end of the loop
// playing then, a loop starting at its first sample.
inline double switchBeat(const PresetPlay& old, std::int64_t change) {
    double end = old.loopBeats;
    while (sampleOfBeat(end) <= change)
        end += old.loopBeats;
    return end;
}

// old's notes before the sample of beat at, then next's moved to begin at at, all before sample
// end, sorted.
inline std::vector<OfflineNote> switchedNotes(const PresetPlay& old, const PresetPlay& next,
                                              double at, std::int64_t end) {
    std::vector<OfflineNote> notes;
    for (const NoteEvent& n : old.notes)
        if (sampleOfBeat(n.beat) < std::min(sampleOfBeat(at), end))
            notes.push_back({sampleOfBeat(n.beat), n.note, n.velocity});
    for (const NoteEvent& n : next.notes)
        if (sampleOfBeat(at + n.beat) < end)
            notes.push_back({sampleOfBeat(at + n.beat), n.note, n.velocity});
    sortNotes(notes);
    return notes;
}

} // namespace plok::test
