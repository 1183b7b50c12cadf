#include "support/plok_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plok {
namespace {

using test::runPlok;

TEST(PlokPattern, PrintsTheCompiledLoop) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{}, ">R - rR+>L R+L - R >rL L"}, // the default blend is Hocket
        {{"--set", "Blend=A"}, ">R L R R >L R L L"},
        {{"--set", "Blend=Chain"}, ">R L R R >L R L L >lR R >rL L >lR R >rL L"},
        {{"--set", "2=2"}, ">R L R R >lR R >rL L"},
        {{"--set", "Blend=Chimera"}, ">lR R >rL L >lR R >rL L"},
        {{"--set", "Blend=Morph"}, ">R R R R >lR R L L"},
        {{"--set", "BLEND=Graft"}, ">R R L L >R R L L"},
        {{"--set", "Blend=Duet"}, ">lR+>L R+L lR+>L R+L >lR+>L R+L lR+>L R+L"},
        {{"--set", "Blend=Chop"}, ">R L R R >L R L L"},
        {{"--set", "Blend=Morph", "--set", "Evolve=1"}, ">lR R >rL R >L R >rL L"},
        {{"--set", "Blend=Morph", "--set", "Evolve=On", "--loop", "1"}, ">R L R L >L R >rL L"},
        {{"--set", "Rudiment A=Single Stroke Roll", "--set", "Blend=A", "--set", "Mutate=100%"},
         "(R) rL - L~ (R) rL - LL"},
        {{"--set", "Rudiment A=2", "--set", "Blend=Chop"},
         "R L R L R L >R - - - - - R L R L R L >L - - - - -"},
        {{"--text-a", "lR", "--text-b", "L"}, "lR+L"},
        {{"--text-a", "lL", "--text-b", "L"}, "L"},
        {{"--set", "Blend=Graft", "--text-a", ">lR", "--text-b", "L"}, ">rL"},
        {{"--set", "Blend=Duet", "--text-a", "RL", "--text-b", "RL"}, "R+LR+L"},
        {{"--set", "Blend=A", "--set", "Rotate=1", "--set", "Reverse=On", "--set", "Invert=On",
          "--text-a", "R. lL"},
         ".L rR"},
    };
    for (const Case& c : cases) {
        const auto result = runPlok("pattern", c.args);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, std::string(c.expected) + "\n") << c.args.back();
    }
}

TEST(PlokPattern, BadInputIsAUsageError) {
    const std::vector<std::vector<std::string>> cases = {
        {"--loop"},
        {"--loop", "x"},
        {"--loop", "1.5"},
        {"--frobnicate"},
        {"--set", "Blend=chain"},
        {"--set", "Nope=1"},
        {"--text-a", "R X"},
        {"--state", "/nonexistent/plok.state"},
    };
    for (const auto& args : cases) {
        const auto result = runPlok("pattern", args);
        EXPECT_EQ(result.exitStatus, 2) << args[0];
        EXPECT_FALSE(result.err.empty()) << args[0];
        EXPECT_EQ(result.out, "") << args[0];
    }
}

} // namespace
} // namespace plok
