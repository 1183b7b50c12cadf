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
#include <string>
#include <vector>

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

// A line that loadState skipped or changed, and why.
struct LineNote {
    std::int32_t line = 0; // its line number in the text, the header being line 1
    char reason[160] = {}; // one line, NUL-terminated, such as "parameter 34 is unknown to this
                           // version: skipped"
};

// What loadState did. Every line it skipped or whose value it changed is told, so that a user who
// edited a state or a preset by hand learns which lines did not come back as written: a
// parameter id this version does not know (a newer PLOK's), a value that is no number, a value
// out of range or between steps, a custom or preset line that does not read, and any other line
// that is not blank. The lines a reader skips by design ("about", and "preset" and "custom" lines
// that read) are not told.
struct StateLoad {
    static constexpr std::int32_t kMaxTold = 16;

    bool loaded = false;        // false: not a PLOK state, and nothing changed
    std::int32_t noteCount = 0; // every line skipped or changed
    LineNote notes[kMaxTold];   // the first min(noteCount, kMaxTold) of them, in line order
    PresetKey preset;           // the last "preset" line whose names are valid; empty when none is
};

// The told notes of load as "line N: REASON", and then, when more were counted than told, one
// "and N more lines skipped or changed". Any thread but the audio thread (it allocates).
std::vector<std::string> describeNotes(const StateLoad& load);

// Loads a state text from the first kStateReadLimit bytes of data (up to the first NUL). Not
// loaded, with params and customs unchanged, when it does not start with the header line
// "plok v1\n" (a UTF-8 byte-order mark before it and carriage returns before line feeds are
// accepted). Otherwise every parameter is reset to its default and both cards to their library
// rudiments, then each line of an id up to 33 and a value is applied in order through
// applyParam, except "Export MIDI", which is never loaded, and each custom line that makeCustom
// takes sets its card, and a "preset CATEGORY/NAME" line whose two names keep the name rules
// sets load.preset; other lines are skipped. Every line skipped or changed is noted in load.
StateLoad loadState(Params& params, CustomRudiments& customs, const char* data, std::size_t size);

} // namespace plok
