// What the tools say about their own command lines: --help names every option a tool takes, in
// the synopsis of each way of running it, and bad usage is one line that says what is wrong and
// points to --help.
#include "plok/settings_args.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plok {
namespace {

using Args = std::vector<std::string>;

bool isOptionChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The option as a whole word of text: "--program" is not found in "--programs".
bool namesOption(const std::string& text, const std::string& option) {
    for (std::size_t at = text.find(option); at != std::string::npos;
         at = text.find(option, at + 1)) {
        const std::size_t end = at + option.size();
        if ((at == 0 || !isOptionChar(text[at - 1])) &&
            (end == text.size() || !isOptionChar(text[end])))
            return true;
    }
    return false;
}

// The synopsis of help that starts with a line holding first: that line and the lines indented
// under it, up to the next synopsis or the end of the synopses.
std::string synopsis(const std::string& help, const std::string& first) {
    const std::size_t start = help.find(first);
    if (start == std::string::npos) return "";
    std::size_t end = help.find('\n', start);
    while (end != std::string::npos && end + 1 < help.size()) {
        const std::size_t next = help.find('\n', end + 1);
        const std::string line = help.substr(end + 1, next - end - 1);
        const std::size_t text = line.find_first_not_of(' ');
        // A line indented past the program's name goes on the synopsis above it.
        if (text == std::string::npos || text <= 7) break;
        end = next;
    }
    return help.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

struct Synopsis {
    Args program; // the program, and a plug-in for plok-host
    std::string first;
    Args options;
};

// Read from each tool's parser; the SETTINGS of plok and plok-shot come from the parser's own
// table below.
const Synopsis kSynopses[] = {
    {{PLOK_TOOL}, "plok pattern", {"SETTINGS", "--loop"}},
    {{PLOK_TOOL}, "plok notes", {"SETTINGS", "--loops", "--bpm"}},
    {{PLOK_TOOL}, "plok render", {"SETTINGS", "--loops", "--bpm", "-o"}},
    {{PLOK_TOOL}, "plok sheet", {"SETTINGS", "--loops", "--bpm", "-o"}},
    {{PLOK_TOOL}, "plok params", {"SETTINGS"}},
    {{PLOK_TOOL}, "plok state", {"SETTINGS"}},
    {{PLOK_TOOL}, "plok --help", {"--help", "--version"}},
    {{PLOK_HOST, PLOK_CLAP},
     "plok-host PLUGIN.clap [--info]",
     {"--info", "--set", "--state", "--preset", "--save-state", "--rate", "--block", "--bpm",
      "--start", "--beats", "--no-transport", "--hold", "--program", "--events", "-o",
      "--no-callback"}},
    {{PLOK_HOST, PLOK_CLAP},
     "plok-host PLUGIN.clap --gui",
     {"--gui",       "--seconds",           "--screenshot", "--set",         "--state",
      "--preset",    "--save-state",        "--rate",       "--block",       "--bpm",
      "--start",     "--no-transport",      "--hold",       "--no-callback", "--log-keys",
      "--no-editor", "--count-calls-after", "--sweep",      "--programs",    "--editor-cycles"}},
    {{PLOK_HOST, PLOK_CLAP},
     "plok-host PLUGIN.clap --jack",
     {"--jack", "--gui", "--jack-name", "--connect-in", "--connect-out", "--seconds",
      "--screenshot", "--set", "--state", "--preset", "--save-state", "--bpm", "--no-transport",
      "--no-callback"}},
    {{PLOK_HOST}, "plok-host --help", {"--help", "--version"}},
    {{PLOK_SHOT},
     "plok-shot OUT.png",
     {"SETTINGS", "--page", "--width", "--hover-blend", "--browser", "--presets", "--playing"}},
    {{PLOK_SHOT}, "plok-shot --help", {"--help", "--version"}},
    {{PLOK_GALLERY}, "plok-gallery OUT.png", {"--window"}},
    {{PLOK_GALLERY}, "plok-gallery --help", {"--help", "--version"}},
    {{PLOK_SOAK}, "plok-soak", {"--minutes", "--cycles", "--without-shm"}},
};

std::string helpOf(const Args& program) {
    Args argv = program;
    argv.push_back("--help");
    const test::ProcessResult r = test::runProcess(argv);
    EXPECT_EQ(r.exitStatus, 0) << program.front() << "\n" << r.err;
    return r.out;
}

TEST(Usage, EveryHelpNamesEveryOptionInEachSynopsis) {
    for (const Synopsis& s : kSynopses) {
        const std::string help = helpOf(s.program);
        const std::string lines = synopsis(help, s.first);
        ASSERT_FALSE(lines.empty()) << "no synopsis \"" << s.first << "\" in\n" << help;
        for (const std::string& option : s.options)
            EXPECT_TRUE(namesOption(lines, option)) << option << " is missing from the synopsis\n"
                                                    << lines;
    }
}

// Whatever the SETTINGS reader takes, the help of every tool that reads SETTINGS names.
TEST(Usage, TheHelpOfEveryToolWithSettingsNamesEverySettingsOption) {
    for (const char* program : {PLOK_TOOL, PLOK_SHOT}) {
        const std::string help = helpOf({program});
        for (const char* option : cli::kSettingsOptions)
            EXPECT_TRUE(namesOption(help, option)) << program << " --help lacks " << option;
    }
}

// Each option the table above gives plok-host is one its parser knows: with standard output
// asked for twice the run stops at the command line, whatever the option takes as its value.
TEST(Usage, PlokHostKnowsEveryOptionItsHelpNames) {
    for (const Synopsis& s : kSynopses) {
        if (s.program.front() != PLOK_HOST || s.program.size() < 2) continue;
        for (const std::string& option : s.options) {
            const test::ProcessResult r = test::runProcess(
                {PLOK_HOST, PLOK_CLAP, option, "--events", "-o", "-", "--save-state", "-"});
            EXPECT_EQ(r.exitStatus, 2) << option << "\n" << r.err;
            EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
        }
    }
    const test::ProcessResult unknown = test::runProcess({PLOK_HOST, PLOK_CLAP, "--infos"});
    EXPECT_NE(unknown.err.find("unknown option --infos"), std::string::npos) << unknown.err;
}

// Bad usage is told in one line with the way to the usage, never the usage itself.
TEST(Usage, BadUsageIsOneLineThatPointsToHelp) {
    const struct {
        Args argv;
        std::string said; // all of standard error
    } cases[] = {
        {{PLOK_TOOL}, "plok: no command given; see 'plok --help'\n"},
        {{PLOK_TOOL, "--foo"}, "plok: unknown option --foo; see 'plok --help'\n"},
        {{PLOK_TOOL, "frob"}, "plok: unknown command \"frob\"; see 'plok --help'\n"},
        {{PLOK_TOOL, "pattern", "--loops", "2"},
         "plok pattern: unknown option --loops; see 'plok --help'\n"},
        {{PLOK_TOOL, "notes", "-o", "x.mid"}, "plok notes: unknown option -o; see 'plok --help'\n"},
        {{PLOK_TOOL, "notes", "--loops", "0"},
         "plok notes: --loops needs a whole number of loops from 1 to 4096, got \"0\"; see 'plok "
         "--help'\n"},
        {{PLOK_TOOL, "pattern", "--loop"},
         "plok pattern: --loop needs a whole number from 0 (the loop to show, 0 the first), got "
         "nothing; see 'plok --help'\n"},
        {{PLOK_TOOL, "library", "x"},
         "plok library: unexpected argument \"x\"; see 'plok --help'\n"},
        {{PLOK_TOOL, "presets", "--all"},
         "plok presets: unknown option --all; see 'plok --help'\n"},
        {{PLOK_TOOL, "parse"},
         "plok parse: needs TEXT, the notation to parse; see 'plok --help'\n"},
        {{PLOK_TOOL, "parse", "R", "L"},
         "plok parse: unexpected argument \"L\"; see 'plok --help'\n"},
        {{PLOK_HOST, PLOK_CLAP, "--foo"},
         "plok-host: unknown option --foo; see 'plok-host --help'\n"},
        {{PLOK_HOST, PLOK_CLAP, "--block", "0"},
         "plok-host: --block needs a whole number of frames from 1 to 1048576, got \"0\"; see "
         "'plok-host --help'\n"},
        {{PLOK_HOST}, "plok-host: no plug-in library given; see 'plok-host --help'\n"},
        {{PLOK_SHOT}, "plok-shot: no OUT.png given; see 'plok-shot --help'\n"},
        {{PLOK_SHOT, "x.png", "--foo"},
         "plok-shot: unknown option --foo; see 'plok-shot --help'\n"},
        {{PLOK_SHOT, "x.png", "--page", "side"},
         "plok-shot: --page needs play or advanced, got \"side\"; see 'plok-shot --help'\n"},
        {{PLOK_SHOT, "x.png", "--browser"},
         "plok-shot: --browser needs a or b, the card whose rudiment browser opens, got nothing; "
         "see 'plok-shot --help'\n"},
        {{PLOK_GALLERY, "a.png", "b.png"},
         "plok-gallery: unexpected argument \"b.png\"; see 'plok-gallery --help'\n"},
        {{PLOK_GALLERY, "--windows"},
         "plok-gallery: unknown option --windows; see 'plok-gallery --help'\n"},
        {{PLOK_SOAK, "--minutes", "x"},
         "plok-soak: --minutes needs a whole number from 0 to 100000, got \"x\"; see 'plok-soak "
         "--help'\n"},
    };
    for (const auto& [argv, said] : cases) {
        const test::ProcessResult r = test::runProcess(argv);
        EXPECT_EQ(r.exitStatus, 2) << argv.back();
        EXPECT_EQ(r.err, said);
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
} // namespace plok
