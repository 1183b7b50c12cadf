// The exported MIDI file: its name and its bytes. Writing it is the files layer's job.
//
// A file is named after what it plays (fileStem + ".mid"), so the same settings always write
// the same file and replace the previous one. Pure; main thread or editor thread, never the
// audio thread (renderExport allocates).
#pragma once

#include "engine/custom.h"
#include "engine/params.h"
#include "engine/settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plok {

// One part of a file stem: ASCII letters and digits in lower case, the accented letters of the
// library folded to their base letter, every run of anything else one "-" (none at either end).
std::string slug(std::string_view utf8);

// The lower-case, file-system-safe name of what settings play: rudiment A, then the blend and
// rudiment B, and the settings that change the result. An own rudiment is "custom-" and six hex
// digits that follow from its notation and steps per beat, so own rudiments that play apart
// never share a file. Pure.
std::string fileStem(const Settings& settings);

// The names of what settings play, for a person: rudiment A, then the blend and rudiment B where
// the blend reads B, joined by en dashes, each own rudiment by its notation ("Single Paradiddle
// – Hocket – Flam Tap"). A preset's name, when given, leads with an em dash ("Son Clave —
// Tresillo E(3,8)").
std::string exportTitle(const Settings& settings, std::string_view presetName = {});

// The export of the stored values with the cards' own rudiments at bpm: the file's name
// (fileStem + ".mid") and its bytes. presetName: the loaded preset's name while the values are
// still the preset's, else empty; with one, the file's track is named by exportTitle.
struct ExportedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
ExportedFile renderExport(const Params& params, const CustomRudiments& customs, double bpm,
                          std::string_view presetName = {});

} // namespace plok
