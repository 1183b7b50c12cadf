#include "plok-host/soak_events.h"

#include <algorithm>
#include <cmath>

namespace plok::host {

// Blocks from one end of the range to the other: about half a second at 256 frames and 48 kHz.
constexpr std::int64_t kSweepBlocks = 100;

void addSweepEvent(InputEvents& in, const Sweep& sweep, std::int64_t blockIndex) {
    const std::int64_t step = blockIndex % (2 * kSweepBlocks);
    const double along = double(step < kSweepBlocks ? step : 2 * kSweepBlocks - step);
    double value = sweep.min + (sweep.max - sweep.min) * along / double(kSweepBlocks);
    if (sweep.stepped) value = std::round(value);
    in.add(paramValueEvent(sweep.id, value));
}

void addProgramChange(InputEvents& in, const ProgramChanges& programs, double start, double bpm,
                      double rate, std::int64_t sample, std::uint32_t frames) {
    const double beatsPerSample = bpm / 60.0 / rate;
    const double first = start + double(sample) * beatsPerSample;
    const double end = start + double(sample + frames) * beatsPerSample;
    const double multiple = std::ceil(first / programs.everyBeats);
    const double beat = multiple * programs.everyBeats;
    if (beat >= end) return;
    const auto time =
        std::uint32_t(std::min(double(frames - 1), std::ceil((beat - first) / beatsPerSample)));
    const auto program = std::int64_t(multiple) % programs.count;
    clap_event_midi_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
    e.port_index = 0;
    e.data[0] = 0xC0; // program change, channel 1
    e.data[1] = std::uint8_t(program < 0 ? program + programs.count : program);
    in.add(e);
}

} // namespace plok::host
