// The events plok-host's live loop can add to every block for a soak: a parameter swept a step
// every block, and a MIDI program change every few beats.
#pragma once

#include "clap/ext.h"
#include "plok-host/event_lists.h"

#include <cstdint>

namespace plok::host {

// --sweep NAME: the parameter's value every block, up its range and down again.
struct Sweep {
    clap_id id = 0;
    double min = 0.0, max = 1.0;
    bool stepped = false; // whole values only
};

// --programs N@BEATS: programs 0, 1, ... N-1 and round again, one at every multiple of BEATS
// on the transport's beat line.
struct ProgramChanges {
    int count = 0;
    double everyBeats = 0.0;
};

// The sweep's value event for the block with the given index, at the block's start.
void addSweepEvent(InputEvents& in, const Sweep& sweep, std::int64_t blockIndex);

// The program change of a multiple of everyBeats that falls in the block of frames at sample,
// on the note input as MIDI (port 0, channel 1), with a transport that was at beat start at
// sample 0.
void addProgramChange(InputEvents& in, const ProgramChanges& programs, double start, double bpm,
                      double rate, std::int64_t sample, std::uint32_t frames);

} // namespace plok::host
