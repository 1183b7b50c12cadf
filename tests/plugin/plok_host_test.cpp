// plok-host run as a script runs it.
#include "support/process.h"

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
    EXPECT_NE(r.out.find("parameters: 34\n"), std::string::npos);
}

TEST(PlokHost, EventsOfTheSingleStrokeRoll) {
    const ProcessResult r =
        host({"--set", "Trigger=Transport", "--set", "rudiment a=Single Stroke Roll", "--set",
              "Blend=A", "--beats", "0.5", "--events", "--block", "100"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "0 on 38 84 9\n1920 off 38 0 9\n6000 on 38 84 9\n7920 off 38 0 9\n");
}

TEST(PlokHost, HoldWritesAMidiFileAndSavesState) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("plok-host-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const ProcessResult r =
        host({"--hold", "38@100:30000", "--beats", "4", "-o", (dir / "out.mid").string(), "--set",
              "Seed=7", "--save-state", (dir / "state").string()});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    std::ifstream midi(dir / "out.mid", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(midi)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("MThd", 0), 0u);
    EXPECT_GT(bytes.size(), 40u);
    std::ifstream state(dir / "state");
    std::string text((std::istreambuf_iterator<char>(state)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\n4 7\n"), std::string::npos);
    const ProcessResult again =
        host({"--state", (dir / "state").string(), "--save-state", (dir / "again").string()});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    std::ifstream copy(dir / "again");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>()),
              text);
    std::filesystem::remove_all(dir);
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
