// The drum sheet: the compiled patterns of an export written as MusicXML notation with the
// sticking under the notes, for notation programs to open, play back and print.
//
// The sheet writes what the pattern says, not the notes it plays: no humanisation, and swing as
// a written instruction rather than in the rhythm. A loop starts a new measure where its length
// allows; else the loops run on across barlines with their starts marked. A rhythm the notation
// cannot hold exactly is an error, never a sheet with a different rhythm. The measures
// come from sheet_layout.h; this writes them, with the staff's places and noteheads, as MusicXML.
// Pure; main thread or editor thread, never the audio thread (it allocates).
#pragma once

#include "engine/params.h"
#include "engine/pattern.h"
#include "engine/render.h"
#include "engine/settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plok {

// What the sheet shows besides the patterns.
struct SheetInfo {
    std::string title;
    double bpm = 120.0;
    double rate = 1.0;  // step-rate multiplier: 2 halves the step length
    double swing = 0.0; // 0..0.5, written as an instruction when above 0
    Keys keys;          // the key of each voice, as the export plays them
};

// A written sheet: the MusicXML text, or why the patterns cannot be written.
struct Sheet {
    std::string xml;   // empty on an error
    std::string error; // empty on success; one sentence for a person
};

// Takes the next piece of a text as it is written; false stops the writer (the file it goes to
// cannot take more).
using TextSink = std::function<bool(std::string_view piece)>;

// The MusicXML score-partwise document of loops played back to back, handed to put in pieces of
// some tens of kilobytes, in order: a long sheet runs to tens of megabytes and is never held
// whole. Returns why the loops cannot be written, before any piece is handed over; empty
// otherwise, also when put stopped the writing.
std::string writeSheet(const std::vector<Pattern>& loops, const SheetInfo& info,
                       const TextSink& put);
// The same document whole, for a sheet short enough to hold.
Sheet writeSheet(const std::vector<Pattern>& loops, const SheetInfo& info);

// The sheet of loops 0 .. loops-1 of settings, with the rate, swing and keys of params at bpm,
// in pieces or whole as writeSheet gives it, titled by exportTitle (export.h). presetName: the
// loaded preset's name while the values are still the preset's, else empty.
std::string sheetOf(const Params& params, const Settings& settings, double bpm, std::int32_t loops,
                    const TextSink& put, std::string_view presetName = {});
Sheet sheetOf(const Params& params, const Settings& settings, double bpm, std::int32_t loops,
              std::string_view presetName = {});

} // namespace plok
