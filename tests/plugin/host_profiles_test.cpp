// Hosts we cannot run here, imitated through the built plok.clap: each row of a table is one
// host's habit, so the next host with the same habit is covered too.
#include "engine/library.h"
#include "plugin_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace plok::test {

void PrintTo(const Played& p, std::ostream* os) {
    *os << (p.on ? "on " : "off ") << p.key << " v" << p.velocity << " ch" << p.channel << " @"
        << p.sample;
}

namespace {

using KeyAndChannel = std::pair<int, int>;

void addNoteEvent(InputEvents& in, std::uint16_t type, int key, int channel, double velocity,
                  std::uint32_t time) {
    clap_event_note_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
    e.note_id = -1;
    e.port_index = -1;
    e.channel = static_cast<std::int16_t>(channel);
    e.key = static_cast<std::int16_t>(key);
    e.velocity = velocity;
    in.add(e);
}

// The notes a host ends, as each host says it, of four notes passed through in Transport mode
// with the transport stopped: only the notes its key and channel name, -1 naming any. A second
// block then ends every note: each note ends exactly once in all.
TEST(HostProfiles, NoteEndsNameOnlyTheirNotes) {
    enum Kind { kNoteOff, kChoke, kNoteOnSilent, kMidiOff, kMidiOnSilent };
    struct Row {
        const char* host;
        Kind kind;
        int key;
        int channel;
        std::set<KeyAndChannel> ended;
    };
    const std::set<KeyAndChannel> all = {{60, 0}, {61, 0}, {60, 3}, {62, 5}};
    const Row rows[] = {
        {"note-off of one key on one channel", kNoteOff, 61, 0, {{61, 0}}},
        {"note-off of a key on every channel", kNoteOff, 60, -1, {{60, 0}, {60, 3}}},
        {"note-off of every key on one channel", kNoteOff, -1, 0, {{60, 0}, {61, 0}}},
        {"note-off of every key and channel", kNoteOff, -1, -1, all},
        {"note-off of a key not held, every channel", kNoteOff, 70, -1, {}},
        {"note-off of every key on a silent channel", kNoteOff, -1, 9, {}},
        {"choke of a key on every channel", kChoke, 60, -1, {{60, 0}, {60, 3}}},
        {"choke of every key on one channel", kChoke, -1, 5, {{62, 5}}},
        {"choke of every key and channel", kChoke, -1, -1, all},
        {"CLAP note-on of velocity 0", kNoteOnSilent, 62, 5, {{62, 5}}},
        {"MIDI note-off", kMidiOff, 60, 3, {{60, 3}}},
        {"MIDI note-on of velocity 0", kMidiOnSilent, 61, 0, {{61, 0}}},
    };
    for (const Row& row : rows) {
        Session s;
        s.set(kParamTrigger, 1);
        s.activate();
        InputEvents ons;
        for (const auto& [key, channel] : all)
            addNote(ons, true, key, 0, channel);
        s.block(64, nullptr, ons);

        InputEvents end;
        switch (row.kind) {
        case kNoteOff:
            addNoteEvent(end, CLAP_EVENT_NOTE_OFF, row.key, row.channel, 0, 5);
            break;
        case kChoke:
            addNoteEvent(end, CLAP_EVENT_NOTE_CHOKE, row.key, row.channel, 0, 5);
            break;
        case kNoteOnSilent:
            addNoteEvent(end, CLAP_EVENT_NOTE_ON, row.key, row.channel, 0.0, 5);
            break;
        case kMidiOff:
            addMidi(end, static_cast<std::uint8_t>(0x80 | row.channel),
                    static_cast<std::uint8_t>(row.key), 64, 5);
            break;
        case kMidiOnSilent:
            addMidi(end, static_cast<std::uint8_t>(0x90 | row.channel),
                    static_cast<std::uint8_t>(row.key), 0, 5);
            break;
        }
        const std::size_t before = s.played.size();
        s.block(64, nullptr, end);
        std::set<KeyAndChannel> ended;
        for (std::size_t i = before; i < s.played.size(); ++i) {
            const Played& p = s.played[i];
            EXPECT_FALSE(p.on) << row.host;
            EXPECT_TRUE(ended.insert({p.key, p.channel}).second) << row.host << ": ended twice";
        }
        EXPECT_EQ(ended, row.ended) << row.host;

        InputEvents panic;
        addNoteEvent(panic, CLAP_EVENT_NOTE_OFF, -1, -1, 0, 0);
        s.block(64, nullptr, panic);
        std::multiset<KeyAndChannel> balance;
        for (const Played& p : s.played)
            if (!p.on) balance.insert({p.key, p.channel});
        EXPECT_EQ(balance, std::multiset<KeyAndChannel>(all.begin(), all.end())) << row.host;
        EXPECT_TRUE(s.problems.empty()) << row.host << ": " << s.problems.front();
    }
}

// A MIDI note-on of velocity v and a CLAP note-on of v/127 pass through alike, for every v.
TEST(HostProfiles, VelocitiesAgreeAcrossDialects) {
    Session midi, clap;
    for (Session* s : {&midi, &clap}) {
        s->set(kParamTrigger, 1);
        s->activate();
    }
    InputEvents fromMidi, fromClap;
    for (int v = 1; v <= 127; ++v) {
        const auto time = static_cast<std::uint32_t>(v);
        addMidi(fromMidi, 0x90, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), time);
        addNote(fromClap, true, v, time, 0, v / 127.0);
    }
    midi.block(256, nullptr, fromMidi);
    clap.block(256, nullptr, fromClap);
    ASSERT_EQ(midi.played.size(), 127u);
    for (const Played& p : midi.played)
        EXPECT_EQ(p.velocity, p.key);
    EXPECT_EQ(midi.played, clap.played);
}

// A host playing a loop of the song, its positions kept as CLAP's fixed-point beats say them.
struct LoopingHost {
    double startBeat;
    double endBeat;
    double bpm = 97.0;
    double sampleRate = 48000.0;

    static double onBeatGrid(double beat) {
        return static_cast<double>(std::llround(beat * CLAP_BEATTIME_FACTOR)) /
               CLAP_BEATTIME_FACTOR;
    }
    double beatsPerSample() const { return bpm / 60.0 / sampleRate; }
    // The frame of a block at beat where the position reaches the loop's end and wraps.
    double wrapFrame(double beat) const {
        const double end = onBeatGrid(endBeat);
        return beat < end ? std::ceil((end - beat) / beatsPerSample()) : HUGE_VAL;
    }
    // The position after frames played from beat, wrapping each time it reaches the end.
    double advance(double beat, std::uint32_t frames) const {
        for (double wrap = wrapFrame(beat); wrap <= frames; wrap = wrapFrame(beat)) {
            frames -= static_cast<std::uint32_t>(wrap);
            beat = onBeatGrid(startBeat);
        }
        return onBeatGrid(beat + frames * beatsPerSample());
    }
    clap_event_transport_t transportAt(double beat) const {
        clap_event_transport_t t = playingAt(beat, bpm);
        t.flags |= CLAP_TRANSPORT_IS_LOOP_ACTIVE;
        t.loop_start_beats = std::llround(startBeat * CLAP_BEATTIME_FACTOR);
        t.loop_end_beats = std::llround(endBeat * CLAP_BEATTIME_FACTOR);
        return t;
    }
    // Plays `samples` samples from the loop's start in blocks of `blockFrames`; a splitting
    // host ends a block where the position wraps and hands the rest as a block of its own.
    std::vector<Played> play(std::uint32_t blockFrames, bool split, std::int64_t samples) const {
        Session s;
        s.set(kParamTrigger, 1);
        // A 29-pulse cycle, R and L on keys of their own: no loop length here repeats it.
        s.set(kParamRudimentA, 110);
        s.set(kParamVoicing, 1);
        s.set(kParamBlend, kBlendA);
        s.activate(sampleRate);
        double beat = onBeatGrid(startBeat);
        while (s.position < samples) {
            for (std::uint32_t left = blockFrames; left > 0;) {
                std::uint32_t frames = left;
                const double wrap = wrapFrame(beat);
                if (split && wrap < frames) frames = static_cast<std::uint32_t>(wrap);
                const clap_event_transport_t t = transportAt(beat);
                s.block(frames, &t);
                beat = advance(beat, frames);
                left -= frames;
            }
        }
        EXPECT_TRUE(s.problems.empty()) << s.problems.front();
        return s.played;
    }
};

// A host that does not split its block at the loop's end gets the notes of one that does; a
// loop shorter than a block wraps more than once in it.
TEST(HostProfiles, LoopInsideOneBlockPlaysAsIfSplit) {
    for (const double loopBeats : {1.0, 4.0, 7.5, 0.0625}) {
        const LoopingHost host{0.0, loopBeats};
        const auto samples =
            static_cast<std::int64_t>(2.5 * loopBeats / host.beatsPerSample()) + 5000;
        for (const std::uint32_t block : {64u, 512u, 4096u}) {
            const std::string what =
                "loop " + std::to_string(loopBeats) + ", block " + std::to_string(block);
            const std::vector<Played> split = host.play(block, true, samples);
            const std::vector<Played> unsplit = host.play(block, false, samples);
            const auto afterWrap = std::count_if(split.begin(), split.end(), [&](const Played& p) {
                return p.on && p.sample > loopBeats / host.beatsPerSample();
            });
            EXPECT_GE(afterWrap, 2) << what;
            EXPECT_EQ(split, unsplit) << what;
        }
    }
}

} // namespace
} // namespace plok::test
