// What the tools tell a user besides their results: --help and --version, the counts of the
// lines that say what was written, and the warnings about a state's skipped own rudiments.
#include "support/process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace plok {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

struct Tool {
    const char* name;
    Args before; // what comes before the arguments of a test: the program, and its plug-in
};

const Tool kTools[] = {
    {"plok", {PLOK_TOOL}},
    {"plok-host", {PLOK_HOST}},
    {"plok-shot", {PLOK_SHOT}},
    {"plok-gallery", {PLOK_GALLERY}},
};

test::ProcessResult run(const Tool& tool, const Args& args) {
    Args argv = tool.before;
    argv.insert(argv.end(), args.begin(), args.end());
    return test::runProcess(argv);
}

// --help and --version anywhere on the command line: answered on standard output with status
// 0, whatever else stands beside them.
TEST(Messages, EveryToolAnswersHelpAndVersion) {
    const Args places[] = {{"OPTION"}, {"OPTION", "x.png"}, {"render", "--loops", "OPTION"}};
    for (const Tool& tool : kTools)
        for (const Args& place : places)
            for (const std::string option : {"--help", "--version"}) {
                Args args = place;
                for (std::string& arg : args)
                    if (arg == "OPTION") arg = option;
                const test::ProcessResult r = run(tool, args);
                const std::string what = std::string(tool.name) + " " + args.front();
                EXPECT_EQ(r.exitStatus, 0) << what << "\n" << r.err;
                EXPECT_EQ(r.err, "") << what;
                if (option == "--version")
                    EXPECT_EQ(r.out, std::string(tool.name) + " " + PLOK_VERSION + "\n") << what;
                else
                    EXPECT_EQ(r.out.rfind("usage: " + std::string(tool.name) + " ", 0), 0u)
                        << what << "\n"
                        << r.out;
            }
}

class MessagesWithFiles : public ::testing::Test {
  protected:
    test::TempFolder temp{"plok-messages"};
    const fs::path& folder = temp.path();
};

// One of a thing is said in the singular, any other count in the plural.
TEST_F(MessagesWithFiles, OneLoopOneBeatAndOneNoteAreSingular) {
    const std::string file = (folder / "one.mid").string();
    const struct {
        Args argv;
        const char* said;
    } cases[] = {
        {{PLOK_TOOL, "render", "--loops", "1", "-o", file}, " in 1 loop, "},
        {{PLOK_TOOL, "render", "--loops", "2", "-o", file}, " in 2 loops, "},
        {{PLOK_HOST, PLOK_CLAP, "--beats", "1", "-o", file}, ": 0 notes played in 1 beat at "},
        {{PLOK_HOST, PLOK_CLAP, "--beats", "0.1", "--hold", "38", "-o", file},
         ": 1 note played in 0.1 beats at "},
    };
    for (const auto& [argv, said] : cases) {
        const test::ProcessResult r = test::runProcess(argv);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_NE(r.out.find(said), std::string::npos) << "wanted: " << said << "\ngot: " << r.out;
    }
}

// A state whose own rudiments do not load: the tools still use it, and say which lines were
// skipped and why.
TEST_F(MessagesWithFiles, SkippedCustomLinesOfAStateAreWarnedOf) {
    const std::string state = (folder / "state").string();
    std::ofstream(state) << "plok v1\n0 3\ncustom a 4 R X\ncustom b 99 R\n";
    const std::string lineA = "line 3: the custom line is skipped, its card plays its library "
                              "rudiment: the notation has an error at 2: unknown character\n";
    const std::string lineB = "line 4: the custom line is skipped, its card plays its library "
                              "rudiment: steps per beat must be 1 to 64\n";
    const std::string quoted = "\"" + state + "\" ";
    const struct {
        Args argv;
        std::string warned; // every warning, in order
    } cases[] = {
        {{PLOK_TOOL, "pattern", "--state", state},
         "plok pattern: warning: " + quoted + lineA + "plok pattern: warning: " + quoted + lineB},
        {{PLOK_SHOT, (folder / "shot.png").string(), "--state", state},
         "plok-shot: warning: " + quoted + lineA + "plok-shot: warning: " + quoted + lineB},
        {{PLOK_HOST, PLOK_CLAP, "--state", state, "--beats", "0"},
         "plug-in log (warning): state " + lineA + "plug-in log (warning): state " + lineB},
    };
    for (const auto& [argv, warned] : cases) {
        const test::ProcessResult r = test::runProcess(argv);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, warned) << argv.front();
    }
}

} // namespace
} // namespace plok
