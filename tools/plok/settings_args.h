// The SETTINGS options shared by the plok commands that work on a set of parameters:
//
//   --set NAME=VALUE    NAME a parameter name (any case) or id; VALUE read as the host reads a
//                       typed value, then applied through the apply rule
//   --state FILE        a saved state, read with the plug-in's own loader
//   --text-a NOTATION   an own rudiment in place of library rudiment A (--per-beat-a N: its
//   --text-b NOTATION   steps per beat, 1 to 64, 4 when not given; likewise for B)
//   --preset CAT/NAME   a factory or user preset, as the plug-in loads one: every parameter
//                       but the set-up ones, and both cards' own rudiments
//
// applied in the order given: a --per-beat-a after the card has its own rudiment (from
// --text-a or a state) sets that rudiment's steps per beat. A --per-beat-a with no own rudiment
// on card A at the end is an error, as it would change nothing (likewise for B).
#pragma once

#include "engine/custom.h"
#include "engine/params.h"
#include "engine/preset_name.h"
#include "engine/settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plok::cli {

// The SETTINGS options, as readSettingsArgs knows them.
inline constexpr const char* kSettingsOptions[] = {
    "--set", "--state", "--text-a", "--text-b", "--per-beat-a", "--per-beat-b", "--preset"};

// The lines of a tool's --help that tell the SETTINGS, every option of kSettingsOptions.
inline constexpr const char* kSettingsUsage =
    "SETTINGS, applied in order: --set NAME=VALUE (NAME a parameter name or id),\n"
    "  --state FILE, --text-a NOTATION, --per-beat-a N, --text-b NOTATION,\n"
    "  --per-beat-b N (own rudiments in place of rudiments A and B, with their steps per\n"
    "  beat, 1 to 64; a --per-beat only with an own rudiment on its card),\n"
    "  --preset CATEGORY/NAME (a factory or user preset; plok presets lists them)\n";

struct SettingsArgs {
    Params params;           // starts at the defaults
    CustomRudiments customs; // starts with none
    PresetKey preset;        // the last --preset, or the preset a --state names; none at first
    std::int32_t perBeatA = 4;
    std::int32_t perBeatB = 4;
    // What a user should know of what was read, one line each: the custom lines of a --state
    // that were skipped, and why.
    std::vector<std::string> warnings;

    // The snapshot of params with the own rudiments. Valid while this record lives unchanged.
    Settings settings() const { return withCustoms(params.settings(), customs); }
};

// Reads the SETTINGS options out of args (argc / argv after the command's name) into out and
// appends every other argument, in order, to rest for the command to read. A SETTINGS option
// whose value is missing counts as an error. On an error returns false with error holding one
// line to print to standard error (no line feed); the command then exits with kUsageError.
bool readSettingsArgs(int argc, char** argv, SettingsArgs& out, std::vector<char*>& rest,
                      std::string& error);

// readSettingsArgs for a command: an error is printed as "plok COMMAND: ERROR", after each
// warning as "plok COMMAND: warning: WARNING".
bool readCommandSettings(const char* command, int argc, char** argv, SettingsArgs& out,
                         std::vector<char*>& rest);

} // namespace plok::cli
