// MIDI program changes through the built plok.clap: the values of the preset switched to reach
// the host at the switch's sample and the saved state; a locate or a restart counts the loops
// from the song's start again; Hold key mode switches at the next key press, or at once while
// nothing plays; and a block with a switch allocates nothing.
#include "plugin_fixture.h"
#include "support/allocation_counter.h"
#include "support/preset_notes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace plok::test {
namespace {

// A parameter value the plug-in sent, at its absolute sample.
struct SentValue {
    std::int64_t sample;
    double value;
};

class ProgramChange : public ::testing::Test {
  protected:
    // A session in Transport mode that loaded preset from of Marching, with Channel at 5.
    void start(const PresetPlay& from) {
        ASSERT_TRUE(s.plugin->loadState(from.state));
        s.set(kParamChannel, 5);
        s.activate();
    }

    // One block of the transport playing beat (the beat at the block's start, at 120 bpm),
    // with a program change at time when program >= 0; the main thread served after it.
    void block(std::uint32_t frames, double beat, int program = -1, std::uint32_t time = 0,
               bool playing = true) {
        InputEvents in;
        if (program >= 0) addMidi(in, 0xC0, static_cast<std::uint8_t>(program), 0, time);
        clap_event_transport_t transport = playingAt(beat);
        if (!playing) transport.flags &= ~CLAP_TRANSPORT_IS_PLAYING;
        keep(s.block(frames, &transport, in));
    }

    void keep(const OutputEvents& out) {
        for (std::uint32_t i = 0; i < out.size(); ++i)
            if (out.get(i)->type == CLAP_EVENT_PARAM_VALUE) {
                const auto& e = out.as<clap_event_param_value_t>(i);
                sent[e.param_id].push_back(
                    {s.position - blockFrames(out) + e.header.time, e.value});
            }
        OutputEvents main;
        s.plugin->serveMainThread(main);
    }
    std::int64_t blockFrames(const OutputEvents&) const { return lastFrames; }

    // Plays the transport from beat 0 in blocks of frames until sample end, with a program
    // change at sample change.
    void playUntil(std::int64_t end, int program, std::int64_t change, std::uint32_t frames) {
        while (s.position < end) {
            lastFrames =
                static_cast<std::uint32_t>(std::min<std::int64_t>(frames, end - s.position));
            const bool here = change >= s.position && change < s.position + lastFrames;
            block(lastFrames, static_cast<double>(s.position) / kSamplesPerBeat,
                  here ? program : -1, static_cast<std::uint32_t>(change - s.position));
        }
    }

    std::vector<OfflineNote> onsFrom(std::int64_t from, std::int64_t end) const {
        std::vector<OfflineNote> ons;
        for (const Played& p : s.played)
            if (p.on && p.sample >= from && p.sample < end)
                ons.push_back({p.sample - from, p.key, p.velocity});
        sortNotes(ons);
        return ons;
    }

    TempFolder folder{"plok-program"};
    ScopedEnv dataHome{"XDG_DATA_HOME", (folder.path() / "no-presets").string()};
    Session s;
    std::uint32_t lastFrames = 0;
    std::map<clap_id, std::vector<SentValue>> sent;
};

TEST_F(ProgramChange, TheHostGetsTheChangedValuesAtTheSwitchAndTheStateTheNewPreset) {
    const PresetPlay old = playOf("Marching", 2);
    const PresetPlay next = playOf("Marching", 0);
    start(old);
    const std::int64_t change = sampleOfBeat(1.5 * old.loopBeats);
    const std::int64_t at = sampleOfBeat(switchBeat(old, change));
    const int dirtyBefore = s.host.dirtyMarks;
    playUntil(at + 4000, 0, change, 333);

    int changed = 0;
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        SCOPED_TRACE(kParamDescs[id].name);
        if (isSetupParam(id) || old.values[id] == next.values[id]) {
            EXPECT_EQ(sent.count(id), 0u);
            continue;
        }
        ++changed;
        ASSERT_EQ(sent[id].size(), 1u);
        EXPECT_EQ(sent[id][0].sample, at);
        EXPECT_EQ(sent[id][0].value, next.values[id]);
    }
    EXPECT_GT(changed, 3);
    EXPECT_GT(s.host.dirtyMarks, dirtyBefore);
    EXPECT_TRUE(s.problems.empty());

    std::string state;
    ASSERT_TRUE(s.plugin->saveState(state));
    EXPECT_NE(state.find("preset " + next.key + "\n"), std::string::npos);
    Params saved;
    const auto customs = std::make_unique<CustomRudiments>();
    ASSERT_TRUE(loadState(saved, *customs, state.data(), state.size()).loaded);
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        EXPECT_EQ(saved.get(id), isSetupParam(id) ? s.value(id) : next.values[id])
            << kParamDescs[id].name;
    EXPECT_EQ(saved.get(kParamChannel), 5);
}

// A host may save before it answers the plug-in's callback request: the state still names the
// preset whose values the store holds.
TEST_F(ProgramChange, AStateSavedBeforeTheCallbackNamesTheNewPreset) {
    const PresetPlay old = playOf("Marching", 2);
    const PresetPlay next = playOf("Marching", 4);
    start(old);
    s.set(kParamTrigger, 0); // Hold key mode with no key held: at once
    InputEvents in;
    addMidi(in, 0xC0, 4, 0, 10);
    s.block(256, nullptr, in);
    std::string state;
    ASSERT_TRUE(s.plugin->saveState(state));
    EXPECT_NE(state.find("preset " + next.key + "\n"), std::string::npos);
}

// A program change to a hand-edited user preset tells its lines that did not load as written
// in the host's log, when the main thread takes the switch.
TEST_F(ProgramChange, ASwitchToAHandEditedPresetLogsItsNotes) {
    const std::filesystem::path mine = folder.path() / "data" / "plok" / "presets" / "Mine";
    std::filesystem::create_directories(mine);
    std::ofstream(mine / "A.plok") << "plok v1\n4 3\n";
    std::ofstream(mine / "B.plok") << "plok v1\n4 5\n3 abc\n";
    ScopedEnv data{"XDG_DATA_HOME", (folder.path() / "data").string()};
    ASSERT_TRUE(s.plugin->loadState("plok v1\n15 0\npreset Mine/A\n"));
    s.activate();
    s.host.logs.clear();
    InputEvents in;
    addMidi(in, 0xC0, 1, 0, 10);
    s.block(256, nullptr, in);
    OutputEvents main;
    s.plugin->serveMainThread(main);
    EXPECT_EQ(s.value(kParamSeed), 5);
    ASSERT_EQ(s.host.logs.size(), 1u);
    EXPECT_EQ(s.host.logs[0].severity, CLAP_LOG_WARNING);
    EXPECT_EQ(s.host.logs[0].message,
              "preset \"Mine/B\" line 3: parameter 3 (Amount): \"abc\" is not a number: skipped");
}

// After a switch, the transport jumping back, jumping ahead or stopping and starting again
// plays the new preset as if it had been loaded from the song's start.
TEST_F(ProgramChange, ALocateOrARestartCountsFromTheSongsStart) {
    const PresetPlay old = playOf("Marching", 0);  // loops of 2 beats: the switch at beat 4
    const PresetPlay next = playOf("Marching", 4); // of 8, which 4 beats does not divide
    ASSERT_FALSE(next.leadsIn);
    const struct {
        const char* name;
        double toBeat;
        bool stopFirst;
    } cases[] = {{"locate to 0", 0.0, false},
                 {"locate to 40", 40.0, false},
                 {"stop and start at 0", 0.0, true},
                 {"stop and start at 12", 12.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        s.played.clear();
        start(old);
        const std::int64_t change = sampleOfBeat(1.5 * old.loopBeats);
        const std::int64_t at = sampleOfBeat(switchBeat(old, change));
        playUntil(at + 30000, 4, change, 512);
        ASSERT_FALSE(sent.empty());
        if (c.stopFirst)
            block(512, static_cast<double>(s.position) / kSamplesPerBeat, -1, 0, false);

        const std::int64_t jump = s.position;
        const std::int64_t from = sampleOfBeat(c.toBeat);
        const std::int64_t length = sampleOfBeat(2 * next.loopBeats);
        while (s.position < jump + length)
            block(256, c.toBeat + static_cast<double>(s.position - jump) / kSamplesPerBeat);
        std::vector<OfflineNote> expected;
        for (const NoteEvent& n : next.notes) {
            const std::int64_t sample = sampleOfBeat(n.beat) - from;
            if (sample >= 0 && sample < length) expected.push_back({sample, n.note, n.velocity});
        }
        sortNotes(expected);
        ASSERT_GT(expected.size(), 5u);
        EXPECT_EQ(onsFrom(jump, jump + length), expected);
    }
}

TEST_F(ProgramChange, HoldKeyModeSwitchesAtTheNextKeyPressOrAtOnceWhileNothingPlays) {
    const PresetPlay old = playOf("Marching", 2);
    const PresetPlay next = playOf("Marching", 4);
    start(old);
    s.set(kParamTrigger, 0);
    const auto press = [&](std::uint32_t frames, std::int64_t at, bool on, int program = -1,
                           std::int64_t programAt = 0) {
        InputEvents in;
        if (program >= 0 && programAt < at)
            addMidi(in, 0xC0, static_cast<std::uint8_t>(program), 0,
                    static_cast<std::uint32_t>(programAt - s.position));
        if (at >= 0) addNote(in, on, 38, static_cast<std::uint32_t>(at - s.position));
        if (program >= 0 && programAt >= at)
            addMidi(in, 0xC0, static_cast<std::uint8_t>(program), 0,
                    static_cast<std::uint32_t>(programAt - s.position));
        lastFrames = frames;
        keep(s.block(frames, nullptr, in));
    };

    // Nothing held: at once.
    press(1000, -1, false, 4, 700);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.begin()->second.front().sample, 700);

    // Held: the preset switched to plays on past the change back to the old one, which starts
    // at the next press.
    sent.clear();
    const std::int64_t firstPress = s.position + 10;
    press(1000, firstPress, true, 2, firstPress + 1);
    EXPECT_TRUE(sent.empty());
    while (s.position + 1000 <= firstPress + 96000) {
        press(1000, -1, false);
        EXPECT_TRUE(sent.empty());
    }
    // At a block's start: a press in the middle of a block restarts the pattern from the block's
    // start, dropping the earlier key's notes before it in that block.
    const std::int64_t secondPress = s.position;
    press(1000, secondPress, true);
    ASSERT_FALSE(sent.empty());
    for (const auto& [id, values] : sent)
        EXPECT_EQ(values.front().sample, secondPress) << kParamDescs[id].name;
    EXPECT_EQ(s.value(kParamTrigger), 0); // a set-up value stays
    while (s.position < secondPress + 48000)
        press(1000, -1, false);

    std::vector<OfflineNote> before, after;
    for (const NoteEvent& n : next.notes)
        if (sampleOfBeat(n.beat) < secondPress - firstPress)
            before.push_back({sampleOfBeat(n.beat), n.note, n.velocity});
    for (const NoteEvent& n : old.notes)
        if (sampleOfBeat(n.beat) < 48000)
            after.push_back({sampleOfBeat(n.beat), n.note, n.velocity});
    sortNotes(before);
    sortNotes(after);
    EXPECT_EQ(onsFrom(firstPress, secondPress), before);
    EXPECT_EQ(onsFrom(secondPress, secondPress + 48000), after);
}

// Program changes among presets of two-beat loops: a switch every loop or two.
TEST_F(ProgramChange, BlocksWithASwitchAllocateNothing) {
    start(playOf("Marching", 0));
    s.set(kParamHumanTime, 5);
    OutputEvents out;
    out.reserve(4096);
    std::size_t allocations = 0;
    int switches = 0;
    const std::uint8_t programs[] = {0, 3, 7}; // the Marching presets of two-beat loops
    for (int i = 0; i < 1500; ++i) {
        InputEvents in;
        if (i % 100 == 7) addMidi(in, 0xC0, programs[i % 300 / 100], 0, 100);
        out.clear();
        const clap_event_transport_t t = playingAtSample(s.position, 48000);
        allocations += allocationsDuring([&] { s.plugin->process(512, &t, in, out); });
        bool switched = false;
        for (std::uint32_t e = 0; e < out.size(); ++e)
            switched |= out.get(e)->type == CLAP_EVENT_PARAM_VALUE;
        switches += switched;
        s.position += 512;
        OutputEvents main;
        s.plugin->serveMainThread(main);
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GE(switches, 14);
}

} // namespace
} // namespace plok::test
