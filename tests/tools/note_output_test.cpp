// The one reading of a plug-in's note output that plok-host and the plug-in tests share.
#include "plok-host/event_lists.h"
#include "plok-host/note_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace plok::host {
namespace {

clap_event_note_t clapNote(std::uint16_t type, int channel, int key, double velocity) {
    clap_event_note_t e{};
    e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
    e.note_id = -1;
    e.channel = static_cast<std::int16_t>(channel);
    e.key = static_cast<std::int16_t>(key);
    e.velocity = velocity;
    return e;
}

clap_event_midi_t midi(std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
    clap_event_midi_t e{};
    e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
    e.data[0] = status;
    e.data[1] = key;
    e.data[2] = velocity;
    return e;
}

TEST(NoteOutput, ReadsBothDialectsAlike) {
    EventStore events;
    auto add = [&](const auto& event) {
        events.add(&event.header);
        return events.size() - 1;
    };
    clap_event_note_t otherSpace = clapNote(CLAP_EVENT_NOTE_ON, 9, 38, 0.8);
    otherSpace.header.space_id = 7;
    struct {
        clap_event_header_t header;
    } headerOnly{{sizeof(clap_event_header_t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0}};
    struct Case {
        const char* what;
        std::uint32_t event;
        std::optional<PlayedNote> note; // none: not a note
    };
    const Case cases[] = {
        {"CLAP note-on", add(clapNote(CLAP_EVENT_NOTE_ON, 9, 38, 0.8)), {{true, 38, 102, 9}}},
        {"CLAP note-on at full velocity",
         add(clapNote(CLAP_EVENT_NOTE_ON, 0, 36, 1.0)),
         {{true, 36, 127, 0}}},
        {"CLAP note-on at velocity 0 stays a note-on",
         add(clapNote(CLAP_EVENT_NOTE_ON, 0, 36, 0.0)),
         {{true, 36, 0, 0}}},
        {"CLAP velocity above 1 held to 127",
         add(clapNote(CLAP_EVENT_NOTE_ON, 0, 36, 1.5)),
         {{true, 36, 127, 0}}},
        {"CLAP velocity NaN held to 0",
         add(clapNote(CLAP_EVENT_NOTE_ON, 0, 36, std::nan(""))),
         {{true, 36, 0, 0}}},
        {"CLAP note-off", add(clapNote(CLAP_EVENT_NOTE_OFF, 9, 38, 0.5)), {{false, 38, 0, 9}}},
        {"CLAP highest key and channel",
         add(clapNote(CLAP_EVENT_NOTE_ON, 15, 127, 0.5)),
         {{true, 127, 64, 15}}},
        {"CLAP wildcard key", add(clapNote(CLAP_EVENT_NOTE_OFF, 0, -1, 0.0)), std::nullopt},
        {"CLAP key past 127", add(clapNote(CLAP_EVENT_NOTE_ON, 0, 128, 0.5)), std::nullopt},
        {"CLAP channel past 15", add(clapNote(CLAP_EVENT_NOTE_ON, 16, 38, 0.5)), std::nullopt},
        {"CLAP note in another event space", add(otherSpace), std::nullopt},
        {"CLAP note-on shorter than a note event", add(headerOnly), std::nullopt},
        {"CLAP choke", add(clapNote(CLAP_EVENT_NOTE_CHOKE, 9, 38, 0.0)), std::nullopt},
        {"MIDI note-on", add(midi(0x99, 38, 100)), {{true, 38, 100, 9}}},
        {"MIDI note-on at velocity 0 is a note-off", add(midi(0x99, 38, 0)), {{false, 38, 0, 9}}},
        {"MIDI note-off keeps no release velocity", add(midi(0x89, 38, 64)), {{false, 38, 0, 9}}},
        {"MIDI lowest key and velocity", add(midi(0x90, 0, 1)), {{true, 0, 1, 0}}},
        {"MIDI highest key and channel", add(midi(0x9F, 127, 127)), {{true, 127, 127, 15}}},
        {"MIDI key with the top bit set", add(midi(0x90, 0x80, 100)), std::nullopt},
        {"MIDI velocity with the top bit set", add(midi(0x90, 38, 0xFF)), std::nullopt},
        {"MIDI control change", add(midi(0xB9, 7, 100)), std::nullopt},
        {"MIDI poly pressure", add(midi(0xA9, 38, 100)), std::nullopt},
        {"parameter value", add(paramValueEvent(3, 1.0)), std::nullopt},
    };
    for (const Case& c : cases) {
        PlayedNote note;
        const bool read = readNote(*events.get(c.event), note);
        EXPECT_EQ(read, c.note.has_value()) << c.what;
        if (read && c.note) {
            EXPECT_EQ(note, *c.note) << c.what;
        }
    }
}

} // namespace
} // namespace plok::host
