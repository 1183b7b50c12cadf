// plok-host --program: a MIDI program change in the middle of a loop, run offline at random
// block sizes, plays the old preset's render up to the end of that loop and the new preset's
// render from its start moved there, with the changed values at that sample and the new preset
// in the saved state.
#include "support/preset_notes.h"
#include "support/process.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace plok::test {
namespace {

struct HostRun {
    std::vector<OfflineNote> notes;    // the note-ons before the run's end sample
    std::vector<std::int64_t> changes; // the samples of the parameter values it sent
};

// What plok-host --events printed: "SAMPLE on KEY VEL CH" and "SAMPLE param ID VALUE" lines.
HostRun readEvents(const std::string& output, std::int64_t end) {
    HostRun run;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::int64_t sample = 0;
        std::string kind;
        int key = 0, velocity = 0;
        words >> sample >> kind >> key >> velocity;
        if (kind == "on" && sample < end) run.notes.push_back({sample, key, velocity});
        if (kind == "param") run.changes.push_back(sample);
    }
    sortNotes(run.notes);
    return run;
}

class PlokHostProgram : public ::testing::Test {
  protected:
    // plok-host in blocks of block from the state of old, with a change to program at sample
    // change, until sample end; the state it saved goes to savedState.
    HostRun run(const PresetPlay& old, int program, std::int64_t change, std::int64_t end,
                std::uint32_t block) {
        const auto state = folder.path() / "old";
        std::ofstream(state, std::ios::binary) << old.state;
        const ProcessResult r =
            runProcess({PLOK_HOST, PLOK_CLAP, "--state", state.string(), "--program",
                        std::to_string(program) + "@" + std::to_string(change), "--beats",
                        std::to_string(static_cast<double>(end) / kSamplesPerBeat + 0.5), "--block",
                        std::to_string(block), "--events", "--save-state", savedState().string()});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        return readEvents(r.out, end);
    }
    std::filesystem::path savedState() const { return folder.path() / "saved"; }

    TempFolder folder{"plok-host-program"};
    ScopedEnv dataHome{"XDG_DATA_HOME", (folder.path() / "no-presets").string()};
};

// Pairs of presets of different loop lengths; a change in the middle of a loop, at a loop's
// first sample, at the song's first sample, and one past the category's end. The old presets
// have no grace before their first step: a transport starting at beat 0 does not play one,
// while the render puts it at 0. The new ones have such graces where they can: they sound at
// the switch, as the render puts them at its beat 0.
TEST_F(PlokHostProgram, TheSwitchFallsAtTheEndOfTheLoopAtAnyBlockSize) {
    const struct {
        const char* category;
        int from, to;
        double changeInLoops; // the change's position in loops of the old preset
    } cases[] = {
        {"Marching", 2, 0, 1.5},       // 4 beats to 2 with drags
        {"Marching", 4, 1, 0.25},      // 8 to 4 with flams
        {"Jazz", 3, 1, 2.0},           // at a loop's first sample: 2 to 3
        {"Jazz", 5, 4, 1.9},           // 8 to 4
        {"Funk and Soul", 3, 5, 3.01}, // 4 to 2
        {"Rock and Pop", 2, 5, 0.0},   // at the song's first sample: 4 to 8 with flams
        {"Rock and Pop", 1, 8, 1.5},   // past the category's end: ignored
    };
    std::mt19937 random(24);
    for (const auto& c : cases) {
        const PresetPlay old = playOf(c.category, c.from);
        const PresetPlay next = playOf(c.category, c.to);
        const bool ignored = next.key.empty();
        SCOPED_TRACE(old.key + " to " + (ignored ? std::to_string(c.to) : next.key));
        ASSERT_FALSE(old.key.empty());
        ASSERT_FALSE(old.leadsIn);
        if (!ignored) {
            ASSERT_NE(old.loopBeats, next.loopBeats);
        }

        const std::int64_t change = sampleOfBeat(c.changeInLoops * old.loopBeats);
        const double at = switchBeat(old, change);
        const std::int64_t end = sampleOfBeat(at + 2.5 * (ignored ? 1.0 : next.loopBeats));
        const std::vector<OfflineNote> expected =
            ignored ? switchedNotes(old, old, 1e9, end) : switchedNotes(old, next, at, end);
        ASSERT_GT(expected.size(), 10u);
        for (int i = 0; i < 2; ++i) {
            const auto block = static_cast<std::uint32_t>(1 + random() % 4000);
            SCOPED_TRACE("blocks of " + std::to_string(block));
            const HostRun played = run(old, c.to, change, end, block);
            EXPECT_EQ(played.notes, expected);
            const std::string state = readFile(savedState());
            if (ignored) {
                EXPECT_TRUE(played.changes.empty());
                EXPECT_NE(state.find("preset " + old.key + "\n"), std::string::npos);
                continue;
            }
            ASSERT_FALSE(played.changes.empty());
            for (const std::int64_t sample : played.changes)
                EXPECT_EQ(sample, sampleOfBeat(at));
            EXPECT_NE(state.find("preset " + next.key + "\n"), std::string::npos);
        }
    }
}

} // namespace
} // namespace plok::test
