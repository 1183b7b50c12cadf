// The saved state: the text a host keeps in its project, holding the 34 parameter values and
// the cards' own rudiments.
//
//   plok v1
//   0 15
//   1 21
//   ...
//   33 11
//   custom a 4 >R L R R K
//   preset Jazz/Brush Waltz
//
// One "%u %.17g" line per id in ascending order, so every value reads back bit for bit; then a
// "custom CARD PERBEAT NOTATION" line for each card, a then b, that holds an own rudiment. A
// loader that knows only the parameter lines skips those (they do not start with an id), so an
// older PLOK opens the project with the library rudiments. Last, a "preset CATEGORY/NAME" line
// names the preset the values came from, when one did; older loaders skip it as well.
// "Export MIDI" is always saved as 0: loading a state never starts an export. Both functions
// read and write numbers as the "C" locale does, whatever locale the host has set, so a state
// saved under one locale loads under any other. Main thread (they touch only their arguments,
// so any thread works; neither allocates).
#pragma once

#include "engine/custom.h"
#include "engine/params.h"
#include "engine/preset_name.h"

#include <cstddef>
#include <cstdint>

namespace plok {

// The saved text of any store fits in this many bytes.
constexpr std::size_t kStateTextCapacity = 2048;

// Only this many leading bytes of a saved state are ever read.
constexpr std::size_t kStateReadLimit = 4095;

// Writes the state text of params, customs and the loaded preset (none when its name is empty; no
// terminating NUL) into buffer and returns its length, or returns 0 and writes nothing when it
// does not fit in size bytes.
std::size_t writeState(const Params& params, const CustomRudiments& customs, char* buffer,
                       std::size_t size, const PresetKey& preset = PresetKey{});

// A custom line (one whose first word is "custom") that loadState skipped, and why.
struct SkippedCustomLine {
    std::int32_t line = 0; // its line number in the text, the header being line 1
    char reason[96] = {};  // one line, NUL-terminated, such as "steps per beat must be 1 to 64"
};

// What loadState did. The custom lines it skipped are told, so that a user whose own rudiment did
// not come back learns why; any other line that is not a parameter's is skipped unsaid, as a
// state from a newer PLOK may hold lines this one does not know.
struct StateLoad {
    static constexpr std::int32_t kMaxTold = 4;

    bool loaded = false;                 // false: not a PLOK state, and nothing changed
    std::int32_t skippedCount = 0;       // every custom line skipped
    SkippedCustomLine skipped[kMaxTold]; // the first min(skippedCount, kMaxTold) of them
    PresetKey preset; // the last "preset" line whose names are valid; empty when none is
};

// Loads a state text from the first kStateReadLimit bytes of data (up to the first NUL). Not
// loaded, with params and customs unchanged, when it does not start with the header line
// "plok v1\n" (a UTF-8 byte-order mark before it and carriage returns before line feeds are
// accepted). Otherwise every parameter is reset to its default and both cards to their library
// rudiments, then each line of an id up to 33 and a value is applied in order through
// applyParam, except "Export MIDI", which is never loaded, and each custom line that makeCustom
// takes sets its card, and a "preset CATEGORY/NAME" line whose two names keep the name rules
// sets load.preset; other lines are skipped, the custom ones counted and told.
StateLoad loadState(Params& params, CustomRudiments& customs, const char* data, std::size_t size);

} // namespace plok
