// The Standard MIDI File writer: a rendered note list as the complete bytes of a format 0 file
// with one track at 960 ticks per quarter note, an optional track name, one tempo event and
// note-on/note-off pairs on one channel. No file input or output; runs on the main thread or the
// editor's thread.
#pragma once

#include "engine/render.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace plok {

constexpr std::int32_t kTicksPerBeat = 960;

// The slowest tempo a file can hold: its tempo event is 24 bits of microseconds per beat.
constexpr double kSlowestBpm = 60'000'000.0 / 0xFFFFFF;

// events in any order; gate: the length of every note in beats (at least one tick is written);
// channel: 0..15, not checked; bpm: the tempo written, above 0 (tempos too slow for the file's
// 24-bit field are written as the slowest it holds); trackName: UTF-8 text for the track's name
// event, none when empty.
std::vector<std::uint8_t> toSmf(const std::vector<NoteEvent>& events, double gate,
                                std::int32_t channel, double bpm, std::string_view trackName = {});

} // namespace plok
