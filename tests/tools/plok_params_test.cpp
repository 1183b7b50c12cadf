// plok params, plok state and the SETTINGS options every command shares.
#include "engine/params.h"
#include "engine/state.h"
#include "plok/settings_args.h"
#include "support/plok_tool.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace plok {
namespace {

using test::runPlok;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The value and display text columns of one parameter in the output of plok params.
std::string shownValue(const std::string& paramsOutput, std::uint32_t id) {
    const std::string line = lines(paramsOutput).at(id);
    std::size_t tab = 0;
    for (int column = 0; column < 4; ++column)
        tab = line.find('\t', tab) + 1;
    return line.substr(tab);
}

// Into a folder of this test program's own, so that runs side by side never share a file; it
// goes when the program ends.
std::string writeFile(const std::string& name, const std::string& content) {
    static const test::TempFolder folder{"plok-params-test"};
    const std::string path = (folder.path() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(PlokParams, ListsEveryParameterWithItsValueAndText) {
    const auto result = runPlok({"params"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto listed = lines(result.out);
    ASSERT_EQ(listed.size(), kParamCount);
    EXPECT_EQ(listed[0], "0\tRudiment A\t0..118\t15\t15\tSingle Paradiddle");
    EXPECT_EQ(listed[3], "3\tAmount\t0..1\t0.5\t0.5\t50%");
    EXPECT_EQ(listed[19], "19\tKick note\t-1..127\t36\t36\t36");
    EXPECT_EQ(listed[28], "28\tGate\t5..500\t40\t40\t40.0 ms");
    EXPECT_EQ(listed[33], "33\tRoll styles\t0..2047\t2047\t2047\t11 of 11 styles");
    EXPECT_EQ(result.err, "");
}

TEST(PlokParams, SetReadsNamesIdsAndDisplayTexts) {
    struct Case {
        std::vector<std::string> args;
        std::uint32_t id;
        std::string shown;
    };
    const Case cases[] = {
        {{"--set", "Rudiment A=Flam Tap"}, kParamRudimentA, "21\tFlam Tap"},
        {{"--set", "rudiment b=Flam Drag (r)"}, kParamRudimentB, "29\tFlam Drag (r)"},
        {{"--set", "BLEND=Morph"}, kParamBlend, "4\tMorph"},
        {{"--set", "Amount=30%"}, kParamAmount, "0.3\t30%"},
        {{"--set", "14=0.26"}, kParamSwing, "0.26\t26%"},
        {{"--set", "Gate=37.5 ms"}, kParamGate, "37.5\t37.5 ms"},
        {{"--set", "Kick note=Off"}, kParamKickNote, "-1\tOff"},
        {{"--set", "Kick note=-3"}, kParamKickNote, "-1\tOff"},
        {{"--set", "Seed=1e9"}, kParamSeed, "999\t999"},
        {{"--set", "Drift=1 step / 4 loops"}, kParamDrift, "4\t1 step / 4 loops"},
        {{"--set", "Trigger=Transport"}, kParamTrigger, "1\tTransport"},
        {{"--set", "Voicing=Noh (Block / Bongo)"}, kParamVoicing, "15\tNoh (Block / Bongo)"},
        {{"--set", "Roll styles=5"}, kParamRollStyles, "5\t2 of 11 styles"},
        {{"--set", "Phase=3", "--set", "phase=2.5"}, kParamPhase, "3\t3"},
        {{"--set", "Phase=2", "--set", "Rotate=9"}, kParamPhase, "2\t2"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"params"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = runPlok(args);
        ASSERT_EQ(result.exitStatus, 0) << c.args.back() << ": " << result.err;
        EXPECT_EQ(shownValue(result.out, c.id), c.shown) << c.args.back();
    }
}

TEST(PlokState, PrintsTheSavedStateThatStateFilesRestore) {
    const auto defaults = runPlok({"state"});
    ASSERT_EQ(defaults.exitStatus, 0);
    char text[kStateTextCapacity];
    EXPECT_EQ(defaults.out,
              std::string(text, writeState(Params(), CustomRudiments{}, text, sizeof text)));

    const auto saved = runPlok({"state", "--set", "Swing=0.26", "--set", "Gate=37.5", "--set",
                                "Seed=42", "--set", "Export MIDI=1"});
    ASSERT_EQ(saved.exitStatus, 0);
    EXPECT_NE(saved.out.find("\n14 0.26000000000000001\n"), std::string::npos) << saved.out;
    EXPECT_NE(saved.out.find("\n31 0\n"), std::string::npos);
    const std::string path = writeFile("saved.txt", saved.out);

    const auto again = runPlok({"state", "--state", path});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(again.out, saved.out);

    // Options apply in order: a state loaded later resets what came before it.
    const auto after = runPlok({"params", "--set", "Rotate=5", "--state", path, "--set", "Seed=7"});
    ASSERT_EQ(after.exitStatus, 0);
    EXPECT_EQ(shownValue(after.out, kParamRotate), "0\t0");
    EXPECT_EQ(shownValue(after.out, kParamGate), "37.5\t37.5 ms");
    EXPECT_EQ(shownValue(after.out, kParamSeed), "7\t7");
}

TEST(PlokState, PrintsTheCardsOwnRudimentsAfterTheParameters) {
    const auto own = runPlok({"state", "--text-a", ">R L R R", "--per-beat-a", "4", "--text-b",
                              "lR rL", "--per-beat-b", "3"});
    ASSERT_EQ(own.exitStatus, 0) << own.err;
    const std::string tail = "\n33 2047\ncustom a 4 >R L R R\ncustom b 3 lR rL\n";
    ASSERT_GT(own.out.size(), tail.size());
    EXPECT_EQ(own.out.substr(own.out.size() - tail.size()), tail) << own.out;

    const std::string path = writeFile("own.txt", own.out);
    EXPECT_EQ(runPlok({"state", "--state", path}).out, own.out);
    // A later per-beat sets the loaded card's; a later text replaces it.
    const auto changed = runPlok({"state", "--state", path, "--per-beat-a", "8", "--text-b", "K"});
    EXPECT_NE(changed.out.find("\ncustom a 8 >R L R R\ncustom b 4 K\n"), std::string::npos)
        << changed.out;
}

TEST(PlokParams, BadSettingsExitWithStatus2AndAMessage) {
    const std::string notState = writeFile("not_state.txt", "PLOK V1\n0 3\n");
    const std::string pastLastId = std::to_string(kParamCount);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"params", "--set", "Tempo=120"}, "unknown parameter \"Tempo\""},
        {{"params", "--set", pastLastId + "=1"}, "unknown parameter \"" + pastLastId + "\""},
        {{"params", "--set", "Gate"}, "--set needs NAME=VALUE, got \"Gate\""},
        {{"params", "--set", "Gate=ms"}, "cannot read \"ms\" as a value of Gate"},
        {{"params", "--set", "Blend=chop"}, "cannot read \"chop\" as a value of Blend"},
        {{"params", "--set", "Gate=nan"}, "cannot read \"nan\" as a value of Gate"},
        {{"params", "--set", "Roll styles=12 of 11 styles"}, "cannot read"},
        {{"params", "--set"}, "--set needs a value"},
        {{"state", "--state", "/nonexistent/plok.state"},
         "cannot read state file \"/nonexistent/plok.state\": No such file or directory"},
        {{"state", "--state", testing::TempDir()}, "Is a directory"},
        {{"state", "--state", notState}, "is not a PLOK state"},
        {{"params", "--text-a", "R L X"}, "--text-a: error at 4: unknown character"},
        {{"params", "--text-b", "R L X"}, "--text-b: error at 4: unknown character"},
        {{"params", "--per-beat-a", "0"}, "--per-beat-a needs a whole number"},
        {{"params", "--per-beat-b", "3.5"}, "--per-beat-b needs a whole number"},
        {{"params", "extra"}, "unexpected argument \"extra\""},
        {{"state", "--loop", "1"}, "unknown option --loop"},
    };
    for (const Case& c : cases) {
        const auto result = runPlok(c.args);
        EXPECT_EQ(result.exitStatus, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.message;
    }
}

// The reader itself, as the commands that compile and render use it.
TEST(SettingsArgs, ConsumesSettingsAndHandsBackTheRest) {
    std::vector<std::string> texts = {"--loop",       "3", "--text-a", "R L R R",
                                      "--per-beat-a", "3", "--set",    "Seed=9",
                                      "-o",           "-", "--text-b", "K - K"};
    std::vector<char*> argv;
    for (std::string& t : texts)
        argv.push_back(t.data());
    cli::SettingsArgs args;
    std::vector<char*> rest;
    std::string error;
    ASSERT_TRUE(
        cli::readSettingsArgs(static_cast<int>(argv.size()), argv.data(), args, rest, error))
        << error;
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_STREQ(rest[0], "--loop");
    EXPECT_STREQ(rest[1], "3");
    EXPECT_STREQ(rest[2], "-o");
    EXPECT_STREQ(rest[3], "-");
    const Settings s = args.settings();
    EXPECT_STREQ(args.customs.a.text, "R L R R");
    ASSERT_EQ(s.customA, &args.customs.a.pattern);
    EXPECT_EQ(s.customA->length, 4);
    EXPECT_EQ(s.customA->perBeat, 3) << "a per-beat after the text sets it";
    EXPECT_STREQ(args.customs.b.text, "K - K");
    ASSERT_EQ(s.customB, &args.customs.b.pattern);
    EXPECT_EQ(s.customB->perBeat, 4);
    EXPECT_EQ(s.seed, 9);
    EXPECT_EQ(s.blend, 5);

    cli::SettingsArgs plain;
    EXPECT_EQ(plain.settings().customA, nullptr);
    EXPECT_EQ(plain.settings().customB, nullptr);
}

} // namespace
} // namespace plok
