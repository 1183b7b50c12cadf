// The Standard MIDI File writer: a rendered note list as the complete bytes of a format 0 file
// with one track at 960 ticks per quarter note, one tempo event and note-on/note-off pairs on one
// channel. No file input or output; runs on the main thread or the editor's thread.
#pragma once

#include "engine/render.h"

#include <cstdint>
#include <vector>

namespace plok {

constexpr std::int32_t kTicksPerBeat = 960;

// The slowest tempo a file can hold: its tempo event is 24 bits of microseconds per beat.
constexpr double kSlowestBpm = 60'000'000.0 / 0xFFFFFF;

// events in any order; gate: the length of every note in beats (at least one tick is written);
// channel: 0..15, not checked; bpm: the tempo written, above 0 (tempos too slow for the file's
// 24-bit field are written as the slowest it holds).
std::vector<std::uint8_t> toSmf(const std::vector<NoteEvent>& events, double gate,
                                std::int32_t channel, double bpm);

} // namespace plok
