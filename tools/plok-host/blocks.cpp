#include "plok-host/blocks.h"

#include <cmath>

namespace plok::host {

clap_event_transport_t transportAt(double start, double bpm, double rate, std::int64_t sample) {
    clap_event_transport_t t{};
    t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
              CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE |
              CLAP_TRANSPORT_IS_PLAYING;
    const double seconds = static_cast<double>(sample) / rate;
    const double beat = start + seconds * bpm / 60.0;
    t.song_pos_beats = std::llround(beat * CLAP_BEATTIME_FACTOR);
    t.song_pos_seconds = std::llround((start * 60.0 / bpm + seconds) * CLAP_SECTIME_FACTOR);
    t.tempo = bpm;
    t.tsig_num = 4;
    t.tsig_denom = 4;
    const double bar = std::floor(beat / 4.0);
    t.bar_number = static_cast<std::int32_t>(bar);
    t.bar_start = std::llround(bar * 4.0 * CLAP_BEATTIME_FACTOR);
    return t;
}

void addProgramChange(InputEvents& in, int program, std::uint32_t time) {
    clap_event_midi_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
    e.port_index = 0;
    e.data[0] = 0xC0;
    e.data[1] = static_cast<std::uint8_t>(program);
    in.add(e);
}

void addHoldEvent(InputEvents& in, int key, bool on, std::uint32_t time) {
    clap_event_note_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID,
                static_cast<std::uint16_t>(on ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF), 0};
    e.note_id = -1;
    e.port_index = 0;
    e.channel = 0;
    e.key = static_cast<std::int16_t>(key);
    e.velocity = on ? 100.0 / 127.0 : 0.0;
    in.add(e);
}

} // namespace plok::host
