// Own rudiments in the built plug-in: loaded from a state, played sample for sample as the plok
// tool renders them, exported under their own "custom-" names, swapped while playing.
#include "plugin_fixture.h"
#include "support/plok_tool.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace plok::test {
namespace {

namespace fs = std::filesystem;

// Transport mode, B blended in with mutation that changes from loop to loop, and own rudiments
// on both cards (A's with a grace that is not at the loop's start, B's with buzzes and joins).
const std::string kState = "plok v1\n"
                           "15 1\n"   // Trigger: Transport
                           "2 4\n"    // Blend: Morph
                           "3 0.4\n"  // Amount
                           "4 7\n"    // Seed
                           "5 1\n"    // Evolve
                           "6 0.3\n"  // Mutate
                           "14 0.2\n" // Swing
                           "custom a 3 >R L R lR K (L)\n"
                           "custom b 4 R+K L~ >L R\n";

class OwnRudiments : public ::testing::Test {
  protected:
    void SetUp() override {
        stateFile = folder / "state.txt";
        std::ofstream(stateFile) << kState;
    }
    void TearDown() override { unsetenv("PLOK_EXPORT_DIR"); }

    TempFolder temp{"plok-own-test"};
    const fs::path& folder = temp.path();
    fs::path stateFile;
};

// The note-ons of `plok notes` for the state at 120 bpm, at the samples the player puts them on
// at 48 kHz (half a sample rounds up), before sample `end`.
std::vector<Played> plokNotes(const fs::path& state, std::int64_t end) {
    const auto notes = runPlok("notes", {"--state", state.string(), "--loops", "16"});
    EXPECT_EQ(notes.exitStatus, 0) << notes.err;
    std::vector<Played> expected;
    std::istringstream lines(notes.out);
    double beat = 0;
    int key = 0, velocity = 0;
    while (lines >> beat >> key >> velocity) {
        const double samples = std::round(beat * 24000.0 * 1024.0) / 1024.0;
        const auto sample = static_cast<std::int64_t>(std::floor(samples + 0.5));
        if (sample >= 0 && sample < end) expected.push_back({sample, true, key, velocity, 9});
    }
    return expected;
}

TEST_F(OwnRudiments, TheStatesOwnRudimentsPlayAsThePlokToolRendersThem) {
    constexpr std::int64_t kEnd = 8 * 24000; // eight beats
    const std::vector<Played> expected = plokNotes(stateFile, kEnd);
    ASSERT_GT(expected.size(), 20u);
    std::mt19937 random(5);
    for (int run = 0; run < 4; ++run) {
        std::vector<std::uint32_t> sizes;
        for (int i = 0; i < 16; ++i)
            sizes.push_back(1 + random() % 3000);
        Session s;
        ASSERT_TRUE(s.plugin->loadState(kState));
        s.activate();
        s.playTransport(kEnd + 4096, sizes);
        std::vector<Played> played;
        for (const Played& p : s.notesOn())
            if (p.sample < kEnd) played.push_back(p);
        EXPECT_EQ(played, expected) << "run " << run;
        EXPECT_TRUE(s.problems.empty());
    }
}

TEST_F(OwnRudiments, TheExportIsThePlokToolsRenderAndTheStateReadsBack) {
    const fs::path exports = folder / "exports";
    setenv("PLOK_EXPORT_DIR", exports.c_str(), 1);
    Session s;
    ASSERT_TRUE(s.plugin->loadState(kState));
    s.set(kParamExportMidi, 1);
    OutputEvents out;
    s.plugin->serveMainThread(out);

    const auto rendered = runPlok("render", {"--state", stateFile.string(), "-o", "-"});
    ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;
    // Named as the tool names it: each own rudiment by its own "custom-" part.
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    const auto named = runPlok("render", {"--state", stateFile.string()});
    fs::current_path(here);
    ASSERT_EQ(named.exitStatus, 0) << named.err;
    const std::string name = named.out.substr(6, named.out.find(':') - 6);
    EXPECT_NE(name.find("custom-"), name.rfind("custom-")) << name;
    EXPECT_NE(name.find("_morph_custom-"), std::string::npos) << name;
    const fs::path file = exports / name;
    ASSERT_TRUE(fs::exists(file)) << "the export folder holds no " << file.filename();
    EXPECT_EQ(readFile(file), rendered.out);

    std::string saved;
    ASSERT_TRUE(s.plugin->saveState(saved));
    EXPECT_EQ(saved, runPlok("state", {"--state", stateFile.string()}).out);
    const std::string tail = "custom a 3 >R L R lR K (L)\ncustom b 4 R+K L~ >L R\n";
    ASSERT_GT(saved.size(), tail.size());
    EXPECT_EQ(saved.substr(saved.size() - tail.size()), tail) << "after the parameter lines";
}

// A state loaded between blocks reaches the audio thread at the next block: the kicks of the
// first own rudiment stop and the right hand of the second starts.
TEST_F(OwnRudiments, ANewOwnRudimentPlaysFromTheNextBlock) {
    Session s;
    ASSERT_TRUE(s.plugin->loadState("plok v1\n15 1\n2 0\ncustom a 4 K K K K\n"));
    s.activate();
    s.playTransport(24000, {512});
    const std::int64_t switchedAt = s.position;
    ASSERT_TRUE(s.plugin->loadState("plok v1\n15 1\n2 0\ncustom a 4 R R R R\n"));
    for (int i = 0; i < 100; ++i) {
        const clap_event_transport_t t = playingAtSample(s.position, 48000);
        s.block(512, &t);
    }
    int kicks = 0, rights = 0;
    for (const Played& p : s.notesOn()) {
        if (p.sample < switchedAt) {
            EXPECT_EQ(p.key, 36) << p.sample;
            ++kicks;
        } else {
            EXPECT_EQ(p.key, 38) << p.sample;
            ++rights;
        }
    }
    EXPECT_GT(kicks, 0);
    EXPECT_GT(rights, 0);
}

} // namespace
} // namespace plok::test
