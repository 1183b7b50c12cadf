// The drum sheet's measures: the loops split into bars, and the strokes of each bar into the
// notes, rests, grace notes, tuplets and beams that write them, all counted in whole time units.
// Writing these measures out as MusicXML is sheet.cpp's.
//
// A rhythm the notation cannot hold exactly is an error, never a layout with a different rhythm.
// Pure; main thread or editor thread, never the audio thread (it allocates).
#pragma once

#include "engine/pattern.h"
#include "engine/render.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plok::sheet {

// The two layers of a drum-set staff: the hands (and calls) with stems up, the feet with stems
// down.
constexpr int kHandsLayer = 0;
constexpr int kFeetLayer = 1;

// One key struck at a moment: strokes of several voices on one key become one notehead.
struct Hit {
    std::int32_t key = 0;
    std::uint8_t level = kGhost; // the loudest of its strokes
    bool buzz = false;
    bool right = false; // the hands that play it, for the sticking
    bool left = false;
};

// What one layer strikes at one moment of a loop, with the grace chords that lead into it.
struct Moment {
    std::int64_t at = 0; // time units from the loop's start
    std::vector<Hit> hits;
    std::vector<std::vector<Hit>> graces; // earliest first
};

// A note value: 2^exponent quarter notes, with dots.
struct Value {
    int exponent = 0;
    int dots = 0;
};

// One note, chord or rest of a layer, as the sheet writes it.
struct Item {
    const std::vector<Hit>* hits = nullptr; // null for a rest
    bool grace = false;
    std::int64_t units = 0; // its length: units / perQuarter quarter notes (0 for graces)
    std::int64_t perQuarter = 1;
    Value value;
    int actual = 0; // the tuplet ratio actual:normal, 0 outside a tuplet
    int normal = 0;
    bool tupletStart = false;
    bool tupletStop = false;
    const char* beam = nullptr; // "begin", "continue", "end" or none
};

// Where a loop starts inside a measure that runs across loops.
struct LoopMark {
    int loop = 0;        // counted from 1
    std::int64_t at = 0; // from the measure's start, in units of 1/perQuarter quarter note
    std::int64_t perQuarter = 1;
};

struct Measure {
    std::int64_t beats = 4; // the time signature beats / beatType
    std::int64_t beatType = 4;
    std::vector<Item> layers[2];
    bool feet = false;               // the feet layer has a stroke in this measure
    std::vector<LoopMark> loopMarks; // loops that start inside the measure
    bool loopAtEnd = false;          // the next measure starts a loop
};

// The measures of loops played back to back. Each loop starts a new measure where its length
// lets one end there; otherwise the loops run on across barlines in whole beats, every loop's
// start marked, and the last measure filled up with rests to its last beat.
struct Layout {
    std::vector<Measure> measures;
    // The moments of each loop's two layers: the measures' items point into them.
    std::vector<std::vector<Moment>> moments;
    // The one count of a quarter note that every duration is a whole number of.
    std::int64_t divisions = 1;
    // A step that swing delays (every second step of a loop) falls on a beat.
    bool swingDelaysABeat = false;
};

// Lays out loops with the step-rate multiplier rate (2 halves the step length) and the key of
// each voice. Returns why the loops cannot be written (one sentence for a person), with layout
// unspecified; empty on success.
std::string layOut(const std::vector<Pattern>& loops, double rate, const Keys& keys,
                   Layout& layout);

} // namespace plok::sheet
