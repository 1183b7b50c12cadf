// plok-host --jack against a JACK server of the test's own on the dummy driver, played and
// recorded by test clients of our own: the notes at the same frames as the offline run, held
// keys, locates, the end of the server and no server at all.
#include "jack_server.h"
#include "jack_test_client.h"
#include "support/preset_notes.h"
#include "support/process.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "ui/virtual_display.h"

#include <gtest/gtest.h>
#include <jack/transport.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace plok::test {
namespace {

constexpr std::uint64_t kBeat = 24000; // frames of a beat at 120 bpm and 48000 Hz

// A note as plok-host --events prints it: "SAMPLE on KEY VEL CH" or "SAMPLE off KEY 0 CH", CH
// from 1 to 16.
std::string noteLine(std::uint64_t sample, const std::array<std::uint8_t, 3>& bytes) {
    const bool on = (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0;
    return std::to_string(sample) + (on ? " on " : " off ") + std::to_string(bytes[1]) + " " +
           std::to_string(on ? bytes[2] : 0) + " " + std::to_string((bytes[0] & 0x0F) + 1) + "\n";
}

// The notes of an offline run in blocks of 64 before sample end, as --events prints them.
std::string offlineNotes(std::vector<std::string> args, std::uint64_t end) {
    args.insert(args.begin(), {PLOK_HOST, PLOK_CLAP, "--block", "64", "--events"});
    const ProcessResult r = runProcess(args);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    std::istringstream lines(r.out);
    std::string notes, line;
    while (std::getline(lines, line))
        if ((line.find(" on ") != std::string::npos || line.find(" off ") != std::string::npos) &&
            std::stoull(line) < end)
            notes += line + "\n";
    return notes;
}

std::string offlineState(const std::vector<std::string>& settings) {
    std::vector<std::string> args{PLOK_HOST, PLOK_CLAP, "--beats", "0", "--save-state", "-"};
    args.insert(args.end(), settings.begin(), settings.end());
    return runProcess(args).out;
}

class PlokHostJack : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ready()) << "jackd did not start";
        ASSERT_TRUE(keys_.ok() && recorder_.ok());
    }

    // plok-host --jack with keys_ connected to its input and its output to recorder_, once its
    // connections are made.
    std::unique_ptr<BackgroundProcess> startHost(const std::vector<std::string>& settings) {
        std::vector<std::string> args{PLOK_HOST,
                                      PLOK_CLAP,
                                      "--jack",
                                      "--connect-in",
                                      keys_.keysPort(),
                                      "--connect-out",
                                      recorder_.playedPort(),
                                      "--save-state",
                                      statePath().string()};
        args.insert(args.end(), settings.begin(), settings.end());
        auto host = std::make_unique<BackgroundProcess>(args);
        EXPECT_TRUE(waitUntil([&] {
            return keys_.connected(keys_.keysPort(), "plok:in") &&
                   recorder_.connected(recorder_.playedPort(), "plok:out");
        })) << host->errorOutput();
        return host;
    }

    // Ends plok-host as a user's Ctrl-C or a session manager would.
    void endHost(BackgroundProcess& host, int signal, const std::vector<std::string>& settings) {
        host.signal(signal);
        EXPECT_EQ(host.wait(), 0) << host.errorOutput();
        EXPECT_EQ(readFile(statePath()), offlineState(settings));
    }

    // The recorded notes the transport played from frame from (inclusive) to to, with their
    // frames counted from from.
    std::string recordedNotes(std::uint64_t from, std::uint64_t to) const {
        std::string notes;
        for (const MidiEvent& e : recorder_.played())
            if (e.rolling && e.transportFrame >= from && e.transportFrame < to)
                notes += noteLine(e.transportFrame - from, e.bytes);
        return notes;
    }

    std::filesystem::path statePath() const { return dir_ / "state"; }
    void rollTransport(const std::vector<std::string>& settings, std::uint64_t end);

    JackServer server_;
    JackTestClient keys_{"plok-test-keys"};
    JackTestClient recorder_{"plok-test-recorder"};
    TempFolder folder_{"plok-host-jack-test"};
    const std::filesystem::path& dir_ = folder_.path();
};

// Rolls the transport from frame 0 with plok-host playing in Transport mode until frame end,
// then ends plok-host with SIGTERM.
void PlokHostJack::rollTransport(const std::vector<std::string>& settings, std::uint64_t end) {
    auto host = startHost(settings);
    jack_transport_locate(keys_.client(), 0);
    jack_transport_start(keys_.client());
    ASSERT_TRUE(recorder_.waitForTransportFrame(end + 64));
    jack_transport_stop(keys_.client());
    endHost(*host, SIGTERM, settings);
}

TEST_F(PlokHostJack, TransportModePlaysTheOfflineNotesAtTheSameFrames) {
    const std::vector<std::string> settings{"--set", "Trigger=Transport", "--set", "Blend=Morph"};
    rollTransport(settings, 8 * kBeat);
    std::vector<std::string> offline = settings;
    offline.insert(offline.end(), {"--beats", "8"});
    const std::string expected = offlineNotes(offline, 8 * kBeat);
    EXPECT_NE(expected, "");
    EXPECT_EQ(recordedNotes(0, 8 * kBeat), expected);
}

// A timebase master's tempo and beats win over --bpm.
TEST_F(PlokHostJack, TheTimebaseMastersBarsAndBeatsGiveTempoAndPosition) {
    ASSERT_TRUE(keys_.becomeTimebaseMaster(90));
    const std::uint64_t beat90 = 32000;
    rollTransport({"--set", "Trigger=Transport", "--bpm", "150"}, 6 * beat90);
    const std::string expected =
        offlineNotes({"--set", "Trigger=Transport", "--bpm", "90", "--beats", "6"}, 6 * beat90);
    EXPECT_NE(expected, "");
    EXPECT_EQ(recordedNotes(0, 6 * beat90), expected);
}

TEST_F(PlokHostJack, ALocateWhileRollingPlaysFromTheNewPosition) {
    const std::vector<std::string> settings{"--set", "Trigger=Transport"};
    auto host = startHost(settings);
    jack_transport_locate(keys_.client(), 0);
    jack_transport_start(keys_.client());
    ASSERT_TRUE(recorder_.waitForTransportFrame(2 * kBeat));
    jack_transport_locate(keys_.client(), 10 * kBeat);
    ASSERT_TRUE(recorder_.waitForTransportFrame(14 * kBeat + 64));
    jack_transport_stop(keys_.client());
    endHost(*host, SIGINT, settings);

    const std::string expected =
        offlineNotes({"--set", "Trigger=Transport", "--start", "10", "--beats", "4"}, 4 * kBeat);
    EXPECT_NE(expected, "");
    EXPECT_EQ(recordedNotes(10 * kBeat, 14 * kBeat), expected);
}

// A program change on plok:in switches as plok-host --program does offline at the same frame:
// at the end of the loop then playing, and the saved state names the new preset.
TEST_F(PlokHostJack, AProgramChangeSwitchesAsTheOfflineRunDoes) {
    const ScopedEnv dataHome("XDG_DATA_HOME", (dir_ / "no-presets").string());
    const PresetPlay old = playOf("Marching", 2);  // loops of 4 beats
    const PresetPlay next = playOf("Marching", 4); // of 8
    const std::filesystem::path state = dir_ / "old";
    std::ofstream(state, std::ios::binary) << old.state;
    auto host = startHost({"--state", state.string()});
    jack_transport_locate(keys_.client(), 0);
    jack_transport_start(keys_.client());
    ASSERT_TRUE(recorder_.waitForTransportFrame(kBeat));
    const MidiEvent change = keys_.send({0xC4, 4, 0}); // any channel
    ASSERT_TRUE(change.rolling);
    const std::uint64_t end = change.transportFrame + 16 * kBeat;
    ASSERT_TRUE(recorder_.waitForTransportFrame(end + 64));
    jack_transport_stop(keys_.client());
    host->signal(SIGTERM);
    EXPECT_EQ(host->wait(), 0) << host->errorOutput();

    const std::string expected = offlineNotes({"--state", state.string(), "--program",
                                               "4@" + std::to_string(change.transportFrame),
                                               "--beats", std::to_string(end / kBeat + 1)},
                                              end);
    EXPECT_NE(expected, "");
    EXPECT_EQ(recordedNotes(0, end), expected);
    EXPECT_NE(readFile(statePath()).find("preset " + next.key + "\n"), std::string::npos);
}

TEST_F(PlokHostJack, HoldKeyPlaysWhileTheKeyIsHeldAndStopsAtItsRelease) {
    // A port that does not exist is named, and the run goes on.
    auto host = startHost({"--connect-out", "nobody:here"});
    const MidiEvent on = keys_.send({0x90, 38, 100});
    ASSERT_TRUE(recorder_.waitForFrame(on.frame + 2 * kBeat + 1000));
    const MidiEvent off = keys_.send({0x80, 38, 0});
    ASSERT_TRUE(recorder_.waitForFrame(off.frame + kBeat));
    endHost(*host, SIGINT, {});
    EXPECT_NE(host->errorOutput().find("plok-host: no JACK port \"nobody:here\"\n"),
              std::string::npos)
        << host->errorOutput();

    const std::uint64_t held = off.frame - on.frame;
    std::string recorded;
    for (const MidiEvent& e : recorder_.played())
        if (e.frame >= on.frame && e.frame < off.frame + kBeat)
            recorded += noteLine(e.frame - on.frame, e.bytes);
    const std::string expected = offlineNotes(
        {"--hold", "38@0:" + std::to_string(held), "--no-transport", "--beats", "8"}, held + kBeat);
    EXPECT_NE(expected.find(" on "), std::string::npos);
    EXPECT_EQ(recorded, expected);
    for (const MidiEvent& e : recorder_.played())
        if ((e.bytes[0] & 0xF0) == 0x90) {
            EXPECT_LT(e.frame, off.frame) << "a note-on after the release";
        }
}

TEST_F(PlokHostJack, AServerThatGoesAwayEndsTheRunWithStatus1AndTheStateSaved) {
    const std::vector<std::string> settings{"--set", "Seed=7"};
    auto host = startHost(settings);
    // A killed server leaves its entries behind: only where they go with a private /dev/shm.
    server_.kill(usePrivateSharedMemory() ? SIGKILL : SIGTERM);
    server_.wait();
    EXPECT_EQ(host->wait(), 1);
    EXPECT_NE(host->errorOutput().find("plok-host: the JACK server went away"), std::string::npos)
        << host->errorOutput();
    EXPECT_EQ(readFile(statePath()), offlineState(settings));
}

// The editor's loop and the JACK client together: the editor shows while the transport rolls,
// and the run ends after --seconds with the state saved.
TEST_F(PlokHostJack, WithTheEditorOpenItPlaysAndEndsAfterItsTime) {
    VirtualDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "Xvfb could not start (install xvfb)";
    const auto screenshot = dir_ / "editor.png";
    const std::vector<std::string> settings{"--set", "Trigger=Transport"};
    auto host = startHost({"--gui", "--seconds", "3", "--screenshot", screenshot.string(), "--set",
                           "Trigger=Transport"});
    jack_transport_start(keys_.client());
    EXPECT_EQ(host->wait(), 0) << host->errorOutput();
    EXPECT_EQ(readFile(statePath()), offlineState(settings));
    EXPECT_NE(recordedNotes(0, 4 * kBeat), "");
    // A PNG of the editor's 1000 x 680 pixels: the width and height in its header.
    const std::string png = readFile(screenshot);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\xe8\0\0\x02\xa8", 8));
}

TEST(PlokHostWithoutJack, SaysItCannotConnectAndExits1) {
    usePrivateSharedMemory();
    setenv("JACK_DEFAULT_SERVER", ("plok-test-none-" + std::to_string(getpid())).c_str(), 1);
    const TempFolder folder{"plok-host-no-jack"};
    const auto state = folder.path() / "state";
    const ProcessResult r =
        runProcess({PLOK_HOST, PLOK_CLAP, "--jack", "--save-state", state.string()});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("plok-host: cannot connect to the JACK server\n"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(state)) << "no state from a run that never started";
}

} // namespace
} // namespace plok::test
