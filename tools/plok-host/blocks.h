// What plok-host hands the plug-in with each block, offline or live: the transport at a
// sample, the note events of a held key and program changes.
#pragma once

#include "clap/clap.h"
#include "plok-host/event_lists.h"

#include <cstdint>

namespace plok::host {

// A playing 4/4 transport that was at beat start at sample 0, at the given tempo and rate.
clap_event_transport_t transportAt(double start, double bpm, double rate, std::int64_t sample);

// A MIDI program change on port 0, channel 0, at time in the block.
void addProgramChange(InputEvents& in, int program, std::uint32_t time);

// A note-on (velocity 100) or note-off of key on port 0, channel 0, at time in the block.
void addHoldEvent(InputEvents& in, int key, bool on, std::uint32_t time);

} // namespace plok::host
