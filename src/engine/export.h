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
// rudiment B ("custom" for an own rudiment), and the settings that change the
// result. Pure.
std::string fileStem(const Settings& settings);

// The export of the stored values with the cards' own rudiments at bpm: the file's name
// (fileStem + ".mid") and its bytes.
struct ExportedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
ExportedFile renderExport(const Params& params, const CustomRudiments& customs, double bpm);

} // namespace plok
