// Reading the notes out of a plug-in's output events, in either dialect a note port speaks: CLAP
// note events and MIDI note messages. plok-host and the plug-in tests read the output this one
// way, so they agree on what was played.
#pragma once

#include "clap/clap.h"

namespace plok::host {

// A note-on or note-off as a host hears it, whichever dialect carried it.
struct PlayedNote {
    bool on = false;
    int key = 0;
    int velocity = 0; // 0..127 as MIDI counts it; 0 for a note-off
    int channel = 0;  // 0-based
    bool operator==(const PlayedNote&) const = default;
};

// Reads a note-on or note-off out of event into note; false for every other event. A MIDI
// note-on with velocity 0 is a note-off, as MIDI defines it. A CLAP velocity becomes
// llround(velocity * 127), held to 0..127.
bool readNote(const clap_event_header_t& event, PlayedNote& note);

} // namespace plok::host
