#include "plok-host/note_output.h"

#include <cmath>

namespace plok::host {
namespace {

bool inMidiRange(int key, int channel) {
    return key >= 0 && key <= 127 && channel >= 0 && channel <= 15;
}

int midiVelocity(double velocity) {
    if (!(velocity > 0.0)) return 0; // NaN too
    return velocity >= 1.0 ? 127 : static_cast<int>(std::llround(velocity * 127.0));
}

bool readClapNote(const clap_event_note_t& e, PlayedNote& note) {
    if (!inMidiRange(e.key, e.channel)) return false;
    note.on = e.header.type == CLAP_EVENT_NOTE_ON;
    note.key = e.key;
    note.channel = e.channel;
    note.velocity = note.on ? midiVelocity(e.velocity) : 0;
    return true;
}

bool readMidiNote(const clap_event_midi_t& e, PlayedNote& note) {
    const int status = e.data[0] & 0xF0;
    // A data byte with its top bit set is no data byte: a receiver reads it as a new status.
    if ((status != 0x80 && status != 0x90) || e.data[1] > 127 || e.data[2] > 127) return false;
    note.on = status == 0x90 && e.data[2] > 0;
    note.key = e.data[1];
    note.channel = e.data[0] & 0x0F;
    note.velocity = note.on ? e.data[2] : 0;
    return true;
}

} // namespace

bool readNote(const clap_event_header_t& event, PlayedNote& note) {
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID) return false;
    switch (event.type) {
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
        return event.size >= sizeof(clap_event_note_t) &&
               readClapNote(reinterpret_cast<const clap_event_note_t&>(event), note);
    case CLAP_EVENT_MIDI:
        return event.size >= sizeof(clap_event_midi_t) &&
               readMidiNote(reinterpret_cast<const clap_event_midi_t&>(event), note);
    default:
        return false;
    }
}

} // namespace plok::host
