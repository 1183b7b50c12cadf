// plok-host run as a script runs it.
#include "engine/params.h"
#include "support/process.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace plok::test {
namespace {

ProcessResult host(std::vector<std::string> args) {
    args.insert(args.begin(), {PLOK_HOST, PLOK_CLAP});
    return runProcess(args);
}

TEST(PlokHost, InfoReportsDescriptorPortsAndParameters) {
    const ProcessResult r = host({"--info"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.out.find("id: org.plok-audio.plok\n"), std::string::npos);
    EXPECT_NE(r.out.find("note input 0: Trigger (clap,midi)\n"), std::string::npos);
    EXPECT_NE(r.out.find("note output 0: Drums (clap,midi)\n"), std::string::npos);
    EXPECT_NE(r.out.find("audio ports: 0 in, 0 out\n"), std::string::npos);
    EXPECT_NE(r.out.find("parameters: " + std::to_string(kParamCount) + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("note name 38: Acoustic Snare (R, L)\nnote name 36: Bass Drum 1 (K)\n"),
              std::string::npos);
    // The names follow the settings given.
    const ProcessResult bongos = host({"--info", "--set", "Voicing=Bongos"});
    EXPECT_EQ(bongos.exitStatus, 0) << bongos.err;
    EXPECT_NE(bongos.out.find("note name 60: Hi Bongo (R)\nnote name 61: Low Bongo (L)\n"),
              std::string::npos);
}

TEST(PlokHost, EventsOfTheSingleStrokeRoll) {
    const ProcessResult r =
        host({"--set", "Trigger=Transport", "--set", "rudiment a=Single Stroke Roll", "--set",
              "Blend=A", "--beats", "0.5", "--events", "--block", "100"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    // Channel 10, as the Channel parameter counts it (1 to 16), the drums' channel of General MIDI.
    EXPECT_EQ(r.out, "0 on 38 84 10\n1920 off 38 0 10\n6000 on 38 84 10\n7920 off 38 0 10\n");
}

TEST(PlokHost, HoldWritesAMidiFileAndSavesState) {
    const TempFolder temp{"plok-host-test"};
    const std::filesystem::path& dir = temp.path();
    const ProcessResult r =
        host({"--hold", "38@100:30000", "--beats", "4", "-o", (dir / "out.mid").string(), "--set",
              "Seed=7", "--save-state", (dir / "state").string()});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    const std::string bytes = readFile(dir / "out.mid");
    EXPECT_EQ(bytes.rfind("MThd", 0), 0u);
    EXPECT_GT(bytes.size(), 40u);
    const std::string text = readFile(dir / "state");
    EXPECT_NE(text.find("\n4 7\n"), std::string::npos);
    const ProcessResult again =
        host({"--state", (dir / "state").string(), "--save-state", (dir / "again").string()});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(readFile(dir / "again"), text);
}

class PlokHostFiles : public ::testing::Test {
  protected:
    TempFolder temp{"plok-host-files"};
    const std::filesystem::path& folder = temp.path();
};

// A plug-in named without a folder is the file in the current folder, as in a shell, never a
// library that dlopen finds by searching.
TEST_F(PlokHostFiles, ABareFileNameIsInTheCurrentFolder) {
    std::filesystem::copy_file(PLOK_CLAP, folder / "plok.clap");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const ProcessResult bare = runProcess({PLOK_HOST, "plok.clap", "--info"});
    std::filesystem::current_path(before);
    EXPECT_EQ(bare.exitStatus, 0) << bare.err;
    EXPECT_EQ(bare.out, host({"--info"}).out);
}

TEST_F(PlokHostFiles, DashWritesTheMidiFileToStandardOutput) {
    const std::string file = (folder / "out.mid").string();
    const ProcessResult toFile = host({"--hold", "38", "--beats", "4", "-o", file});
    ASSERT_EQ(toFile.exitStatus, 0) << toFile.err;
    const ProcessResult piped = host({"--hold", "38", "--beats", "4", "-o", "-"});
    EXPECT_EQ(piped.exitStatus, 0) << piped.err;
    EXPECT_EQ(piped.out, readFile(file));
}

// The tempo of the file an export writes: the value of its one tempo event.
long exportedTempo(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string bytes = readFile(entry.path());
        const std::size_t at = bytes.find("\xFF\x51\x03");
        if (at == std::string::npos || at + 6 > bytes.size()) return -1;
        const auto byte = [&](std::size_t i) {
            return static_cast<unsigned char>(bytes[at + 3 + i]);
        };
        return byte(0) << 16 | byte(1) << 8 | byte(2);
    }
    return -1;
}

// An export asked for before the first block runs on the main thread between blocks, once the
// plug-in knows the host's tempo. A host that ignores request_callback never runs it there.
TEST_F(PlokHostFiles, AnExportFollowsTheTempoAndWaitsForTheCallback) {
    setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
    const ProcessResult served = host({"--set", "Export MIDI=1", "--bpm", "90", "--beats", "1"});
    EXPECT_EQ(served.exitStatus, 0) << served.err;
    EXPECT_EQ(exportedTempo(folder), 666667);

    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const ProcessResult ignored =
        host({"--set", "Export MIDI=1", "--bpm", "90", "--beats", "1", "--no-callback"});
    unsetenv("PLOK_EXPORT_DIR");
    EXPECT_EQ(ignored.exitStatus, 0) << ignored.err;
    EXPECT_EQ(ignored.out, served.out);
}

// A state that passed through an editor on another system still loads.
TEST_F(PlokHostFiles, AStateWithAByteOrderMarkAndCarriageReturnsLoads) {
    const std::string saved = (folder / "saved").string();
    ASSERT_EQ(
        host({"--set", "Seed=42", "--set", "Swing=30%", "--beats", "0", "--save-state", saved})
            .exitStatus,
        0);
    std::string edited = "\xEF\xBB\xBF";
    for (const char c : readFile(saved))
        edited += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::ofstream(folder / "edited", std::ios::binary) << edited;
    const ProcessResult again =
        host({"--state", (folder / "edited").string(), "--beats", "0", "--save-state", "-"});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(again.out, readFile(saved));
}

TEST(PlokHost, BadUsageExitsWith2) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--set", "Nope=1"},
                                                 {"--set", "Blend=nothing"},
                                                 {"--block", "0"},
                                                 {"--hold", "200"},
                                                 {"--bogus"},
                                                 {"--state", "/nonexistent/state"}})
        EXPECT_EQ(host(args).exitStatus, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(runProcess({PLOK_HOST, "/nonexistent.clap"}).exitStatus, 1);
}

} // namespace
} // namespace plok::test
