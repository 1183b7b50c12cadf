// The plug-in playing, through the built library: the notes it plays for given settings,
// transports and keys, sample for sample.
#include "engine/library.h"
#include "plugin_fixture.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>

namespace plok::test {
namespace {

constexpr int kSingleStrokeRoll = 0;
constexpr int kSingleStrokeFour = 1;
constexpr int kMultipleBounceRoll = 3;
constexpr int kFlamTap = 21;
constexpr int kMaqsum = 69;
constexpr int kSankeernaDhruva29 = 110;

// An active session in Transport mode playing rudiment A alone.
struct TransportSession : Session {
    explicit TransportSession(int rudiment = kSingleStrokeRoll, HostConfig config = {})
        : Session(config) {
        set(kParamTrigger, 1);
        set(kParamRudimentA, rudiment);
        set(kParamBlend, kBlendA);
    }
};

void expectClean(const Session& s) {
    EXPECT_TRUE(s.problems.empty()) << s.problems.front();
    for (const auto& entry : s.host.logs)
        ADD_FAILURE() << "logged: " << entry.message;
}

TEST(PluginPlaying, SingleStrokeRollEvery6000SamplesWithItsGate) {
    TransportSession s;
    s.activate();
    s.playTransport(48000, {256});
    std::vector<Played> expected;
    for (int n = 0; n < 8; ++n) {
        expected.push_back({n * 6000, true, 38, 84, 9});
        expected.push_back({n * 6000 + 1920, false, 38, 0, 9});
    }
    EXPECT_EQ(s.played, expected);
    expectClean(s);
}

TEST(PluginPlaying, TransportStopEndsSoundingNotesAtTheStartOfTheNextBlock) {
    TransportSession s;
    s.activate();
    s.playTransport(6100, {256}); // the note of 6000 sounds
    const OutputEvents& stopped = s.block(256, nullptr);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped.get(0)->type, CLAP_EVENT_NOTE_OFF);
    EXPECT_EQ(stopped.get(0)->time, 0u);
    clap_event_transport_t paused = playingAt(2.0);
    paused.flags &= ~CLAP_TRANSPORT_IS_PLAYING;
    EXPECT_EQ(s.block(4096, &paused).size(), 0u);
    EXPECT_EQ(s.block(4096, nullptr).size(), 0u);
    expectClean(s);
}

TEST(PluginPlaying, TransportModePassesNotesThroughUngated) {
    TransportSession s;
    s.activate();
    InputEvents in;
    addNote(in, true, 64, 17, 3, 0.5);
    addMidi(in, 0x92, 65, 127, 30);
    addMidi(in, 0xB2, 7, 100, 31);  // a controller: not a note, ignored
    addNote(in, true, 200, 32, 3);  // no such key
    addNote(in, false, 64, 40, -1); // every channel: the note of channel 3
    s.block(64, nullptr, in);
    const std::vector<Played> expected = {
        {17, true, 64, 64, 3}, {30, true, 65, 127, 2}, {40, false, 64, 0, 3}};
    EXPECT_EQ(s.played, expected);
    expectClean(s);
}

TEST(PluginPlaying, HoldKeyStartsAtThePressWithoutEarlierGraces) {
    Session s;
    s.set(kParamRudimentA, kFlamTap);
    s.set(kParamBlend, kBlendA);
    s.activate();
    InputEvents in;
    addNote(in, true, 50, 100);
    s.block(1024, nullptr, in);
    const auto ons = s.notesOn();
    ASSERT_FALSE(ons.empty());
    EXPECT_EQ(ons.front().sample, 100);
    EXPECT_EQ(ons.front().velocity, 120); // the accented main stroke; its flam would be early
    expectClean(s);
}

TEST(PluginPlaying, ReleaseStopsNewNotesAndLetsStartedOnesRunTheirGate) {
    Session s;
    s.set(kParamRudimentA, kSingleStrokeRoll);
    s.set(kParamBlend, kBlendA);
    s.activate();
    InputEvents press, release;
    addNote(press, true, 40, 0);
    addNote(release, false, 40, 500); // the release lies in the third block, at sample 12500
    s.block(6000, nullptr, press);
    s.block(6000, nullptr);
    s.block(6000, nullptr, release);
    for (int i = 0; i < 4; ++i)
        s.block(6000, nullptr);
    const std::vector<Played> expected = {{0, true, 38, 84, 9},     {1920, false, 38, 0, 9},
                                          {6000, true, 38, 84, 9},  {7920, false, 38, 0, 9},
                                          {12000, true, 38, 84, 9}, {13920, false, 38, 0, 9}};
    EXPECT_EQ(s.played, expected);
    expectClean(s);
}

// A held key starts and stops the pattern whatever the channels and velocities of its note-on
// and note-off, even a channel no MIDI message could carry.
TEST(PluginPlaying, HoldKeyIgnoresChannelsAndVelocities) {
    for (const int channel : {0, 15, -1, 300}) {
        Session s;
        s.set(kParamRudimentA, kSingleStrokeRoll);
        s.set(kParamBlend, kBlendA);
        s.activate();
        InputEvents press, release;
        addNote(press, true, 40, 100, channel, 1e-6); // velocity 0 would be a release
        addNote(release, false, 40, 500, channel == 300 ? 2 : 300, 1.0); // at sample 12500
        s.block(6000, nullptr, press);
        s.block(6000, nullptr);
        s.block(6000, nullptr, release);
        s.block(12000, nullptr);
        const std::vector<std::int64_t> expected = {100, 6100, 12100};
        std::vector<std::int64_t> starts;
        for (const Played& p : s.notesOn())
            starts.push_back(p.sample);
        EXPECT_EQ(starts, expected) << "channel " << channel;
        expectClean(s);
    }
}

TEST(PluginPlaying, RetriggerEndsTheSoundingNoteFirst) {
    TransportSession s;
    s.set(kParamGate, 500); // longer than the 6000-sample spacing
    s.activate();
    s.playTransport(12001, {1000});
    const std::vector<Played> expected = {{0, true, 38, 84, 9},
                                          {6000, false, 38, 0, 9},
                                          {6000, true, 38, 84, 9},
                                          {12000, false, 38, 0, 9},
                                          {12000, true, 38, 84, 9}};
    EXPECT_EQ(s.played, expected);
    expectClean(s);
}

TEST(PluginPlaying, EqualKeysAtOneSampleMergeIntoTheLouder) {
    for (const int voicing : {0, 1}) { // Snare: R and L both 38; Snare / Side Stick: 38 and 37
        TransportSession s(kSingleStrokeRoll);
        s.set(kParamRudimentB, kSingleStrokeFour);
        s.set(kParamBlend, kBlendDuet);
        s.set(kParamVoicing, voicing);
        s.activate();
        s.playTransport(64, {64});
        std::map<int, int> velocityByKey;
        for (const Played& p : s.played)
            velocityByKey[p.key] = std::max(velocityByKey[p.key], p.velocity);
        if (voicing == 0) {
            ASSERT_EQ(s.played.size(), 1u); // one note-on; its off comes later
            EXPECT_EQ(s.played[0].velocity, 120);
        } else {
            EXPECT_EQ(velocityByKey.size(), 2u);
        }
        s.playTransport(6000, {64});
        EXPECT_EQ(std::count_if(s.played.begin(), s.played.end(),
                                [](const Played& p) { return !p.on && p.sample == 1920; }),
                  voicing == 0 ? 1 : 2);
        expectClean(s);
    }
}

TEST(PluginPlaying, CustomVoicingFollowsTheHeldKey) {
    Session s;
    s.set(kParamRudimentA, kSingleStrokeRoll);
    s.set(kParamBlend, kBlendA);
    s.set(kParamVoicing, 16);
    s.set(kParamNoteR, 38);
    s.set(kParamNoteL, 40);
    s.activate();
    InputEvents in;
    addNote(in, true, 60, 0);
    s.block(24000, nullptr, in);
    const auto ons = s.notesOn();
    ASSERT_EQ(ons.size(), 4u);
    for (std::size_t i = 0; i < ons.size(); ++i)
        EXPECT_EQ(ons[i].key, i % 2 ? 62 : 60);
}

TEST(PluginPlaying, KickNoteOffSilencesKickStrokesOnly) {
    for (const int kick : {36, -1}) {
        TransportSession s(kMaqsum);
        s.set(kParamKickNote, kick);
        s.activate();
        s.playTransport(96000, {512});
        const auto ons = s.notesOn();
        const auto kicks =
            std::count_if(ons.begin(), ons.end(), [](auto& p) { return p.key == 36; });
        const auto hands =
            std::count_if(ons.begin(), ons.end(), [](auto& p) { return p.key == 38; });
        EXPECT_EQ(kicks > 0, kick == 36);
        EXPECT_GT(hands, 0);
    }
}

// A host's stop or panic, as each dialect says it, ends the rudiment: in Hold key mode the held
// key and every sounding note at the event's sample; in Transport mode every sounding note, the
// pattern playing on. A note-off or choke names notes by key and channel, -1 matching any: in
// Hold key mode, where channels do not count, one naming the held key (40) releases it (a
// note-off: the notes run their gates) or stops it (a choke); in Transport mode only the
// address of every key on every channel names the pattern's notes. Rudiment A alone with
// "Snare / Side Stick": R on 38 and L on 37 every 6000 samples, each gated 24000 samples, so
// two notes sound at any time; the stop comes in the block of [11264, 12288) after the note-on
// at 12000.
TEST(PluginPlaying, StopsAndPanicsEndTheRudiment) {
    enum Kind { kNoteOff, kChoke, kSilentNoteOn, kMidi };
    enum Outcome { kPlaysOn, kReleased, kStopped };
    struct Row {
        const char* name;
        Kind kind;
        int key;     // or MIDI status
        int channel; // or MIDI controller
        Outcome held;
        Outcome transport;
    };
    const Row rows[] = {
        {"note-off, every key and channel", kNoteOff, -1, -1, kStopped, kStopped},
        {"note-off, every key on channel 0", kNoteOff, -1, 0, kReleased, kPlaysOn},
        {"note-off, every key on channel 9", kNoteOff, -1, 9, kReleased, kPlaysOn},
        {"note-off of the held key on every channel", kNoteOff, 40, -1, kReleased, kPlaysOn},
        {"note-off of another key on every channel", kNoteOff, 41, -1, kPlaysOn, kPlaysOn},
        {"choke, every key and channel", kChoke, -1, -1, kStopped, kStopped},
        {"choke, every key on channel 0", kChoke, -1, 0, kStopped, kPlaysOn},
        {"choke of the held key", kChoke, 40, 0, kStopped, kPlaysOn},
        {"choke of another key", kChoke, 41, 0, kPlaysOn, kPlaysOn},
        {"choke of another key on every channel", kChoke, 41, -1, kPlaysOn, kPlaysOn},
        {"MIDI all notes off, channel 1", kMidi, 0xB0, 123, kStopped, kStopped},
        {"MIDI all notes off, channel 10", kMidi, 0xB9, 123, kStopped, kStopped},
        {"MIDI all sound off, channel 16", kMidi, 0xBF, 120, kStopped, kStopped},
        {"note-off of the held key", kNoteOff, 40, 0, kReleased, kPlaysOn},
        {"note-on of the held key, velocity 0", kSilentNoteOn, 40, 0, kReleased, kPlaysOn},
        {"MIDI note-on of the held key, velocity 0", kMidi, 0x90, 40, kReleased, kPlaysOn},
        {"MIDI controller 7", kMidi, 0xB0, 7, kPlaysOn, kPlaysOn},
    };
    constexpr std::int64_t kStop = 11264 + 900;
    for (const bool held : {true, false}) {
        for (const std::uint32_t dialect : {CLAP_NOTE_DIALECT_CLAP, CLAP_NOTE_DIALECT_MIDI}) {
            for (const Row& row : rows) {
                const std::string what = std::string(row.name) +
                                         (held ? ", Hold key" : ", Transport") +
                                         (dialect == CLAP_NOTE_DIALECT_MIDI ? ", MIDI out" : "");
                HostConfig config;
                config.noteDialects = dialect;
                Session s(config);
                s.set(kParamTrigger, held ? 0 : 1);
                s.set(kParamRudimentA, kSingleStrokeRoll);
                s.set(kParamBlend, kBlendA);
                s.set(kParamVoicing, 1);
                s.set(kParamGate, 500);
                s.activate();
                auto block = [&](const InputEvents& in) {
                    const clap_event_transport_t t = playingAtSample(s.position, 48000);
                    s.block(1024, held ? nullptr : &t, in);
                };
                InputEvents press;
                if (held) addNote(press, true, 40, 0);
                block(press);
                while (s.position < kStop - 900)
                    block(InputEvents{});
                InputEvents stop;
                const auto time = static_cast<std::uint32_t>(kStop - s.position);
                if (row.kind == kMidi) {
                    addMidi(stop, static_cast<std::uint8_t>(row.key),
                            static_cast<std::uint8_t>(row.channel), 0, time);
                } else {
                    clap_event_note_t e{};
                    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID,
                                static_cast<std::uint16_t>(
                                    row.kind == kChoke          ? CLAP_EVENT_NOTE_CHOKE
                                    : row.kind == kSilentNoteOn ? CLAP_EVENT_NOTE_ON
                                                                : CLAP_EVENT_NOTE_OFF),
                                0};
                    e.note_id = -1;
                    e.port_index = -1;
                    e.channel = static_cast<std::int16_t>(row.channel);
                    e.key = static_cast<std::int16_t>(row.key);
                    stop.add(e);
                }
                block(stop);
                for (int i = 0; i < 300; ++i)
                    block(InputEvents{});

                std::vector<Played> offsAtStop, onsAfter;
                std::map<int, int> sounding; // by key, at the stop
                for (const Played& p : s.played) {
                    if (p.sample < kStop) sounding[p.key] += p.on ? 1 : -1;
                    // (a note-off with a key is passed through in Transport mode)
                    if (!p.on && p.sample == kStop && p.channel == 9) offsAtStop.push_back(p);
                    if (p.on && p.sample >= kStop) onsAfter.push_back(p);
                }
                EXPECT_EQ(sounding[37], 1) << what; // from 6000
                EXPECT_EQ(sounding[38], 1) << what; // from 12000, started in the stop's block
                const Outcome outcome = held ? row.held : row.transport;
                if (outcome == kStopped) {
                    const std::vector<Played> expected = {{kStop, false, 37, 0, 9},
                                                          {kStop, false, 38, 0, 9}};
                    std::sort(offsAtStop.begin(), offsAtStop.end(),
                              [](const Played& a, const Played& b) { return a.key < b.key; });
                    EXPECT_EQ(offsAtStop, expected) << what;
                } else {
                    EXPECT_TRUE(offsAtStop.empty()) << what;
                }
                if (held && outcome != kPlaysOn) {
                    EXPECT_TRUE(onsAfter.empty()) << what;
                    // Every note started ends exactly once.
                    std::map<int, int> balance;
                    for (const Played& p : s.played)
                        balance[p.key] += p.on ? 1 : -1;
                    for (const auto& [key, count] : balance)
                        EXPECT_EQ(count, 0) << what << ", key " << key;
                } else {
                    ASSERT_FALSE(onsAfter.empty()) << what; // the pattern plays on
                    EXPECT_EQ(onsAfter.front().sample, 18000) << what;
                }
                expectClean(s);
            }
        }
    }
}

using Values = std::vector<std::pair<clap_id, double>>;

// The notes of the first 100000 samples at 44.1 kHz in blocks of the given sizes (repeated), with
// the transport playing from beat 0 or a key held from sample 0.
std::vector<Played> playedInBlocks(const Values& values, bool held,
                                   const std::vector<std::uint32_t>& blocks) {
    Session s;
    s.set(kParamTrigger, held ? 0 : 1);
    for (const auto& [id, value] : values)
        s.set(id, value);
    s.activate(44100);
    if (held) {
        InputEvents in;
        addNote(in, true, 50, 0);
        s.block(1, nullptr, in);
        for (std::size_t i = 0; s.position < 100000; ++i)
            s.block(std::min<std::uint32_t>(blocks[i % blocks.size()],
                                            static_cast<std::uint32_t>(100000 - s.position)),
                    nullptr);
    } else {
        // Half-sample positions: at 120 bpm and 44.1 kHz a sixteenth is 5512.5 samples.
        s.playTransport(100000, blocks);
    }
    expectClean(s);
    return s.played;
}

// Every note at the same absolute sample, whatever the block sizes: a note half a sample
// before a boundary lands in exactly one block, and a block walks every slot that can reach it.
// The second settings stretch each slot's reach as far as the parameters go.
TEST(PluginPlaying, BlockSizeDoesNotChangeTheNotes) {
    const std::vector<std::vector<std::uint32_t>> sizes = {
        {1}, {10}, {17}, {256}, {1024}, {2027}, {4096}, {16384}, {1, 999, 64, 3000, 7, 512}};
    const std::vector<Values> settings = {
        {{kParamRudimentA, kFlamTap},
         {kParamHumanTime, 7},
         {kParamHumanVel, 9},
         {kParamSwing, 0.3},
         {kParamEvolve, 1}},
        {{kParamRudimentA, kMultipleBounceRoll},
         {kParamRudimentB, kSankeernaDhruva29},
         {kParamBlend, kBlendDuet},
         {kParamMutate, 1},
         {kParamEvolve, 1},
         {kParamDrift, 1},
         {kParamReverse, 1},
         {kParamSwing, 0.5},
         {kParamGraceGap, 80},
         {kParamBuzzBounces, 12},
         {kParamHumanTime, 20}},
    };
    for (const Values& values : settings) {
        for (const bool held : {false, true}) {
            const std::vector<Played> reference = playedInBlocks(values, held, sizes.front());
            ASSERT_GT(reference.size(), 20u);
            for (std::size_t i = 1; i < sizes.size(); ++i)
                EXPECT_EQ(playedInBlocks(values, held, sizes[i]), reference)
                    << "blocks of " << sizes[i].front();
        }
    }
}

TEST(PluginPlaying, SampleRatesFrom8kTo768k) {
    for (const double rate : {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0,
                              176400.0, 192000.0, 384000.0, 768000.0, 44099.5, 47999.99}) {
        TransportSession s;
        s.activate(rate);
        s.playTransport(static_cast<std::int64_t>(rate), {512}); // two beats: eight notes
        const auto ons = s.notesOn();
        ASSERT_EQ(ons.size(), 8u) << rate;
        EXPECT_EQ(ons[4].sample, std::llround(std::floor(rate / 2 + 0.5))) << rate;
        const auto gate = std::max<std::int64_t>(1, std::llround(0.04 * rate));
        EXPECT_EQ(s.played[1].sample, gate) << rate;
        expectClean(s);
    }
}

TEST(PluginPlaying, ResetEndsSoundingNotesAtTheNextBlock) {
    TransportSession s;
    s.activate();
    s.playTransport(6100, {256});
    const auto before = s.played.size();
    s.plugin->reset();
    const OutputEvents& next = s.block(64, nullptr);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next.get(0)->type, CLAP_EVENT_NOTE_OFF);
    EXPECT_EQ(next.get(0)->time, 0u);
    EXPECT_EQ(s.played.size(), before + 1);
    EXPECT_EQ(s.block(64000, nullptr).size(), 0u);
    expectClean(s);
}

TEST(PluginPlaying, ReactivationAtAnotherRateChangesTheGateAndKeepsParameters) {
    TransportSession s;
    s.set(kParamGate, 100);
    s.activate(48000);
    s.playTransport(1000, {256});
    s.plugin->deactivate();
    s.played.clear();
    s.activate(96000);
    s.playTransport(20000, {256});
    ASSERT_GE(s.played.size(), 2u);
    EXPECT_EQ(s.played[1], (Played{9600, false, 38, 0, 9}));
    EXPECT_EQ(s.value(kParamGate), 100);
}

TEST(PluginPlaying, MissingOrBrokenTransportsPlayAt120) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Hold key mode follows the tempo: at 120 bpm the second stroke is at 6000.
    auto secondStroke = [](const clap_event_transport_t* transport) {
        Session s;
        s.set(kParamRudimentA, kSingleStrokeRoll);
        s.set(kParamBlend, kBlendA);
        s.activate();
        InputEvents in;
        addNote(in, true, 40, 0);
        s.block(8000, transport, in);
        expectClean(s);
        const auto ons = s.notesOn();
        return ons.size() >= 2 ? ons[1].sample : -1;
    };
    EXPECT_EQ(secondStroke(nullptr), 6000);
    clap_event_transport_t garbage = playingAt(0);
    garbage.flags = CLAP_TRANSPORT_IS_PLAYING; // no tempo, no timeline: the fields mean nothing
    garbage.tempo = nan;
    garbage.tsig_denom = 0;
    EXPECT_EQ(secondStroke(&garbage), 6000);
    // Past 1000 bpm a tempo is as broken as a missing one.
    for (const double tempo : {nan, inf, -inf, 0.0, -120.0, 1000.001, 1e300}) {
        clap_event_transport_t t = playingAt(0);
        t.tempo = tempo;
        EXPECT_EQ(secondStroke(&t), 6000) << tempo;
    }
    clap_event_transport_t fast = playingAt(0, 240);
    EXPECT_EQ(secondStroke(&fast), 3000);
    clap_event_transport_t fastest = playingAt(0, 1000);
    EXPECT_EQ(secondStroke(&fastest), 720);
    // Transport mode without a usable timeline does not play.
    TransportSession s;
    s.activate();
    s.block(8000, &garbage);
    EXPECT_TRUE(s.played.empty());
}

// Notes go out in the dialect the host asks for; a host without the note-ports extension says
// nothing and gets MIDI, which every host takes. Whatever the dialect, the notes are the same.
TEST(PluginPlaying, EachHostGetsNotesInItsDialect) {
    struct Case {
        const char* host;
        std::uint32_t noteDialects; // 0: no note-ports extension
        std::uint16_t eventType;
    };
    const Case cases[] = {
        {"no note-ports extension", 0, CLAP_EVENT_MIDI},
        {"MIDI only", CLAP_NOTE_DIALECT_MIDI, CLAP_EVENT_MIDI},
        {"CLAP only", CLAP_NOTE_DIALECT_CLAP, CLAP_EVENT_NOTE_ON},
        {"CLAP and MIDI", CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI, CLAP_EVENT_NOTE_ON},
        {"MIDI 2 only", CLAP_NOTE_DIALECT_MIDI2, CLAP_EVENT_MIDI},
    };
    TransportSession reference;
    reference.activate();
    reference.playTransport(48000, {256});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        HostConfig config;
        config.noteDialects = c.noteDialects;
        TransportSession s(kSingleStrokeRoll, config);
        s.activate();
        const clap_event_transport_t t = playingAt(0);
        const OutputEvents& first = s.block(64, &t);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first.get(0)->type, c.eventType);
        if (c.eventType == CLAP_EVENT_MIDI) {
            EXPECT_EQ(first.as<clap_event_midi_t>(0).data[0], 0x99);
        }

        TransportSession played(kSingleStrokeRoll, config);
        played.activate();
        played.playTransport(48000, {256});
        EXPECT_EQ(played.played, reference.played);
        EXPECT_EQ(played.block(1, nullptr).size(), 0u); // nothing sounds now
        expectClean(played);
    }
}

TEST(PluginPlaying, ProcessAllocatesNothing) {
    TransportSession s;
    s.set(kParamEvolve, 1);
    s.set(kParamHumanTime, 5);
    std::size_t allocations = 0;
    OutputEvents out;
    out.reserve(4096); // the host's queue must not allocate either
    for (int i = 0; i < 400; ++i) {
        // The first block after an activation counts too, the first ever and a later one.
        if (i % 200 == 0) {
            if (s.plugin->active()) s.plugin->deactivate();
            s.activate();
        }
        // A card's own rudiment set between blocks reaches the audio thread without allocating.
        if (i % 40 == 20) {
            std::string state = "plok v1\n15 1\n2 4\n5 1\n";
            state += i % 80 == 20 ? "custom a 3 >R L lR K\n" : "custom b 4 R~ L\n";
            ASSERT_TRUE(s.plugin->loadState(state));
        }
        InputEvents in;
        addParam(in, kParamMutate, (i % 10) / 10.0);
        addParam(in, kParamRudimentA, i % 119);
        addNote(in, true, 60, 3);
        out.clear();
        clap_event_transport_t t = playingAtSample(s.position, 48000);
        if (i % 2) { // a host's loop ending inside the block: the block plays in two parts
            t.flags |= CLAP_TRANSPORT_IS_LOOP_ACTIVE;
            t.loop_start_beats = 0;
            t.loop_end_beats = t.song_pos_beats + CLAP_BEATTIME_FACTOR / 500;
        }
        allocations += allocationsDuring([&] { s.plugin->process(256, &t, in, out); });
        s.position += 256;
    }
    EXPECT_EQ(allocations, 0u);
}

// Random note streams of both dialects, consistent or not, with random block sizes: the
// output stays well formed.
TEST(PluginPlaying, RandomNoteStreamsKeepTheOutputWellFormed) {
    std::mt19937 random(7);
    for (const int trigger : {0, 1}) {
        Session s;
        s.set(kParamTrigger, trigger);
        s.set(kParamGate, 300);
        s.activate();
        for (int b = 0; b < 300; ++b) {
            const std::uint32_t frames = 1 + random() % 2048;
            InputEvents in;
            const int count = random() % 6;
            std::vector<std::uint32_t> times;
            for (int i = 0; i < count; ++i)
                times.push_back(random() % frames);
            std::sort(times.begin(), times.end());
            for (std::uint32_t time : times) {
                const int key = static_cast<int>(random() % 140) - 6;
                if (random() % 2)
                    addNote(in, random() % 2, key, time, static_cast<int>(random() % 18) - 1,
                            (random() % 100) / 99.0);
                else
                    addMidi(in, static_cast<std::uint8_t>(0x80 + random() % 0x30),
                            static_cast<std::uint8_t>(key & 0x7f),
                            static_cast<std::uint8_t>(random() % 128), time);
            }
            const clap_event_transport_t t = playingAtSample(s.position, 48000);
            s.block(frames, random() % 5 ? &t : nullptr, in);
        }
        expectClean(s);
    }
}

} // namespace
} // namespace plok::test
