// Bad input to plok, plok-host and plok-shot: a clear message on standard error, the documented
// exit status, and nothing printed or written that a script could take for a result.
#include "support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plok {
namespace {

struct Case {
    std::vector<std::string> args; // the program's arguments; "/" stands for a folder
    const char* message;           // a part of what standard error must say
    int exitStatus;
};

// Runs program with args under a shell that points standard output at /dev/full.
test::ProcessResult toFullDevice(std::vector<std::string> args) {
    args.insert(args.begin(), {"/bin/sh", "-c", "\"$@\" >/dev/full", "sh"});
    return test::runProcess(args);
}

void expectRefused(const Case& c, const test::ProcessResult& result) {
    std::string command;
    for (const std::string& arg : c.args)
        command += " " + arg;
    EXPECT_EQ(result.exitStatus, c.exitStatus) << command << "\n" << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << command << "\nwanted: " << c.message << "\ngot: " << result.err;
    EXPECT_EQ(result.out, "") << command;
}

TEST(BadInput, PlokSaysWhatWentWrong) {
    const Case cases[] = {
        {{"pattern", "--loop", "x"},
         "plok pattern: --loop needs a whole number from 0 (the loop to show, 0 the first), got "
         "\"x\"",
         2},
        {{"pattern", "--loop"}, "--loop needs a whole number from 0", 2},
        {{"pattern", "--loop", "-1"}, "--loop needs a whole number from 0", 2},
        {{"pattern", "--per-beat-a", "8"},
         "plok pattern: --per-beat-a sets the steps per beat of card A's own rudiment, and card A "
         "has none: give --text-a NOTATION (or a --state that holds one)",
         2},
        {{"notes", "--text-a", "R", "--per-beat-b", "3"},
         "--per-beat-b sets the steps per beat of card B's own rudiment, and card B has none",
         2},
        {{"notes", "--bpm", "3.5"},
         "--bpm needs a tempo from 3.57628 (the slowest a MIDI file holds) to 1000, got \"3.5\"",
         2},
        {{"render", "--bpm", "3.57"}, "--bpm needs a tempo from 3.57628", 2},
        {{"pattern", "--per-beat-a", "65", "--text-a", "R"},
         "--per-beat-a needs a whole number of steps per beat from 1 to 64, got \"65\"",
         2},
        {{"pattern", "--per-beat-b", "0"},
         "--per-beat-b needs a whole number of steps per beat from 1 to 64, got \"0\"",
         2},
        {{"state", "--state", "/"}, "cannot read state file \"/\": Is a directory", 2},
        {{"state", "--state", "/proc/self/mem"},
         "cannot read state file \"/proc/self/mem\": Input/output error",
         2},
        {{"state", "--state", "/dev/zero"}, "\"/dev/zero\" is not a PLOK state", 2},
        {{"state", "--state", "/nonexistent/state"}, "No such file or directory", 2},
        {{"render", "-o", ""}, "plok render: cannot write \"\": No such file or directory", 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), PLOK_TOOL);
        expectRefused(c, test::runProcess(args));
    }
}

TEST(BadInput, PlokHostSaysWhatWentWrong) {
    const Case cases[] = {
        {{"--state", "/"}, "plok-host: cannot read \"/\": Is a directory", 2},
        {{"--state", "/proc/self/mem"}, "cannot read \"/proc/self/mem\": Input/output error", 2},
        {{"--state", "/dev/zero"}, "the plug-in refused the state in \"/dev/zero\"", 2},
        {{"--block", "2.5"},
         "--block needs a whole number of frames from 1 to 1048576, got \"2.5\"",
         2},
        {{"--block"}, "--block needs a whole number of frames from 1 to 1048576, got nothing", 2},
        {{"--bpm", "3.5"},
         "--bpm needs a tempo from 3.57628 (the slowest a MIDI file holds) to 10000, got \"3.5\"",
         2},
        {{"--rate", "fast"},
         "--rate needs a sample rate in hertz from 1000 to 10000000, got \"fast\"",
         2},
        {{"--hold", "38@9:1"},
         "--hold needs KEY[@ON[:OFF]] with KEY 0..127 and ON <= OFF, got \"38@9:1\"",
         2},
        {{"--program", "128@0"},
         "--program needs N@SAMPLE with N 0..127 and SAMPLE 0 or more, got \"128@0\"",
         2},
        {{"--program", "5"}, "--program needs N@SAMPLE", 2},
        {{"--program", "5@-1"}, "--program needs N@SAMPLE", 2},
        {{"--jack", "--program", "5@0"},
         "--program is for offline runs; --jack takes program changes from plok:in",
         2},
        {{"--events", "-o", "-"},
         "only one of --events, -o - and --save-state - can use standard output",
         2},
        {{"-o", "-", "--save-state", "-"}, "only one of", 2},
        {{"-o", "/"}, "cannot write \"/\": Is a directory", 1},
        {{"--jack", "--block", "64"}, "with --jack the server gives the rate, the period", 2},
        {{"--jack", "--events"}, "--events and -o are for offline runs, not --gui or --jack", 2},
        {{"--jack", "--hold", "38"}, "--jack takes its keys from plok:in, not --hold", 2},
        {{"--connect-out", "x:y"}, "--connect-in and --connect-out need --jack", 2},
        {{"--jack", "--connect-out"},
         "--connect-out needs a JACK port name that takes MIDI, such as system:midi_playback_1, "
         "got nothing",
         2},
        {{"--jack", "--connect-in"},
         "--connect-in needs a JACK port name that gives MIDI, such as system:midi_capture_1",
         2},
        {{"--jack", "--screenshot", "a.png"}, "--screenshot needs --gui", 2},
        {{"--seconds", "1"}, "--seconds needs --gui or --jack", 2},
        {{"--log-keys"}, "--log-keys needs --gui, without --jack", 2},
        {{"--jack", "--gui", "--log-keys"}, "--log-keys needs --gui, without --jack", 2},
        {{"--sweep", "Blend"},
         "--sweep, --programs and --editor-cycles need --gui, without --jack",
         2},
        {{"--jack", "--gui", "--seconds", "1", "--editor-cycles", "5"},
         "--sweep, --programs and --editor-cycles need --gui, without --jack",
         2},
        {{"--gui", "--editor-cycles", "5"}, "--editor-cycles starts when the time is up", 2},
        {{"--gui", "--seconds", "1", "--no-editor", "--editor-cycles", "5"},
         "--editor-cycles opens the editor: no --no-editor",
         2},
        {{"--gui", "--seconds", "1", "--editor-cycles", "0"},
         "--editor-cycles needs a whole number of cycles from 1 to 1000000, got \"0\"",
         2},
        {{"--gui", "--programs", "8"},
         "--programs needs N@BEATS with N programs from 1 to 128 and BEATS above 0, got \"8\"",
         2},
        {{"--gui", "--programs", "129@4"}, "--programs needs N@BEATS", 2},
        {{"--gui", "--programs", "8@0"}, "--programs needs N@BEATS", 2},
        {{"--gui", "--sweep", "Loudness"}, "plok-host: unknown parameter in --sweep Loudness", 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {PLOK_HOST, PLOK_CLAP});
        expectRefused(c, test::runProcess(args));
    }
}

TEST(BadInput, PlokShotTakesOnlyTheWidthsTheEditorTakes) {
    const char* const message = "plok-shot: --width needs a whole number of pixels from 500 (the "
                                "editor's smallest) to 8192 (its largest), got ";
    for (const char* width : {"20", "499", "8193", "1000.5"}) {
        const Case c{{"out.png", "--width", width}, message, 2};
        expectRefused(c, test::runProcess({PLOK_SHOT, "out.png", "--width", width}));
    }
}

// A picture that cannot be written is named with the system's reason, never left unsaid.
TEST(BadInput, APictureThatCannotBeWrittenSaysWhy) {
    const Case cases[] = {
        {{PLOK_SHOT, "/nonexistent-folder/out.png"},
         "plok-shot: cannot write \"/nonexistent-folder/out.png\": No such file or directory",
         1},
        {{PLOK_SHOT, "/dev/null/out.png", "--width", "500"},
         "plok-shot: cannot write \"/dev/null/out.png\": Not a directory",
         1},
        {{PLOK_GALLERY, "/nonexistent-folder/out.png"},
         "plok-gallery: cannot write \"/nonexistent-folder/out.png\": No such file or directory",
         1},
    };
    for (const Case& c : cases)
        expectRefused(c, test::runProcess(c.args));
}

// A listing cut off by a full disk or a closed pipe must not pass for a whole one.
TEST(BadInput, AFailedWriteToStandardOutputExitsWith1) {
    const Case cases[] = {
        {{PLOK_TOOL, "library"},
         "plok: cannot write to standard output: No space left on device",
         1},
        {{PLOK_TOOL, "notes", "--loops", "64"},
         "plok: cannot write to standard output: No space left on device",
         1},
        {{PLOK_TOOL, "state"}, "plok: cannot write to standard output: No space left on device", 1},
        {{PLOK_TOOL, "render", "-o", "-"},
         "plok render: cannot write to standard output: No space left on device",
         1},
        {{PLOK_HOST, PLOK_CLAP, "--info"},
         "plok-host: cannot write to standard output: No space left on device",
         1},
        {{PLOK_HOST, PLOK_CLAP, "--set", "Trigger=Transport", "--events"},
         "plok-host: cannot write to standard output: No space left on device",
         1},
        {{PLOK_HOST, PLOK_CLAP, "-o", "-"},
         "plok-host: cannot write \"-\": No space left on device",
         1},
    };
    for (const Case& c : cases)
        expectRefused(c, toFullDevice(c.args));
}

} // namespace
} // namespace plok
