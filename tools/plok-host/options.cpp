#include "plok-host/options.h"

#include "engine/smf.h"
#include "plok/options.h"

#include <cmath>

namespace plok::host {

const char* const kUsage =
    "usage: plok-host PLUGIN.clap [--info] [--set NAME=VALUE]... [--state FILE]\n"
    "                 [--preset CATEGORY/NAME] [--save-state FILE or -] [--rate HZ]\n"
    "                 [--block N] [--bpm X] [--start BEAT] [--beats B] [--no-transport]\n"
    "                 [--hold KEY[@ON[:OFF]]] [--program N@SAMPLE]... [--events]\n"
    "                 [-o FILE.mid or -] [--no-callback]\n"
    "       plok-host PLUGIN.clap --gui [--seconds N] [--screenshot OUT.png]\n"
    "                 [--set NAME=VALUE]... [--state FILE] [--preset CATEGORY/NAME]\n"
    "                 [--save-state FILE or -] [--rate HZ] [--block N] [--bpm X]\n"
    "                 [--start BEAT] [--no-transport] [--hold KEY] [--no-callback]\n"
    "                 [--log-keys] [--no-editor] [--count-calls-after S]\n"
    "                 [--sweep NAME] [--programs N@BEATS] [--editor-cycles N]\n"
    "       plok-host PLUGIN.clap --jack [--gui] [--jack-name NAME] [--connect-in PORT]...\n"
    "                 [--connect-out PORT]... [--seconds N] [--screenshot OUT.png]\n"
    "                 [--set NAME=VALUE]... [--state FILE] [--preset CATEGORY/NAME]\n"
    "                 [--save-state FILE or -] [--bpm X] [--no-transport] [--no-callback]\n"
    "       plok-host --help | --version\n";

namespace {

using plok::cli::readNumber;

bool readHold(const std::string& text, Hold& hold) {
    const std::size_t at = text.find('@');
    std::int64_t key = 0;
    if (!readInteger(text.substr(0, at), key) || key < 0 || key > 127) return false;
    hold.key = static_cast<int>(key);
    if (at == std::string::npos) return true;
    const std::string times = text.substr(at + 1);
    const std::size_t colon = times.find(':');
    if (!readInteger(times.substr(0, colon), hold.on) || hold.on < 0) return false;
    if (colon == std::string::npos) return true;
    return readInteger(times.substr(colon + 1), hold.off) && hold.off >= hold.on;
}

bool readProgram(const std::string& text, ProgramChange& change) {
    const std::size_t at = text.find('@');
    std::int64_t program = 0;
    if (at == std::string::npos || !readInteger(text.substr(0, at), program) || program < 0 ||
        program > 127)
        return false;
    change.program = static_cast<int>(program);
    return readInteger(text.substr(at + 1), change.sample) && change.sample >= 0;
}

// The soak's options: what each reads from its value, and what it needs.
bool readSweep(const std::string& text, Options& o) {
    o.sweep = text;
    return !text.empty();
}

bool readPrograms(const std::string& text, Options& o) {
    const std::size_t at = text.find('@');
    std::int64_t count = 0;
    if (at == std::string::npos || !readInteger(text.substr(0, at), count) || count < 1 ||
        count > 128)
        return false;
    o.programCount = static_cast<int>(count);
    return readNumber(text.c_str() + at + 1, o.programBeats) && o.programBeats > 0.0 &&
           o.programBeats <= 1e6;
}

bool readEditorCycles(const std::string& text, Options& o) {
    std::int64_t cycles = 0;
    if (!readInteger(text, cycles) || cycles < 1 || cycles > 1000000) return false;
    o.editorCycles = static_cast<int>(cycles);
    return true;
}

struct SoakOption {
    const char* name;
    bool (*read)(const std::string&, Options&);
    const char* needs;
};

constexpr SoakOption kSoakOptions[] = {
    {"--sweep", readSweep, "a parameter's name or id"},
    {"--programs", readPrograms, "N@BEATS with N programs from 1 to 128 and BEATS above 0"},
    {"--editor-cycles", readEditorCycles, "a whole number of cycles from 1 to 1000000"},
};

const SoakOption* findSoakOption(const std::string& arg) {
    for (const SoakOption& option : kSoakOptions)
        if (arg == option.name) return &option;
    return nullptr;
}

// The rules between options, once all are read.
void checkCombinations(const Options& o, std::string& error) {
    const int toStandardOutput = o.events + (o.midiFile == "-") + (o.saveState == "-");
    if (toStandardOutput > 1)
        error = "only one of --events, -o - and --save-state - can use standard output";
    if (!o.gui && !o.screenshot.empty()) error = "--screenshot needs --gui";
    if (o.logKeys && (!o.gui || o.jack)) error = "--log-keys needs --gui, without --jack";
    if ((!o.editor || o.countCallsAfter >= 0.0) && (!o.gui || o.jack))
        error = "--no-editor and --count-calls-after need --gui, without --jack";
    if (!o.editor && (o.logKeys || !o.screenshot.empty()))
        error = "--no-editor opens no window for --log-keys or --screenshot";
    if (!o.gui && !o.jack && o.seconds > 0.0) error = "--seconds needs --gui or --jack";
    if ((o.gui || o.jack) && (o.events || !o.midiFile.empty()))
        error = "--events and -o are for offline runs, not --gui or --jack";
    if (o.gui && o.hold && (o.hold->on != 0 || o.hold->off >= 0))
        error = "--gui holds its key from the start: --hold KEY";
    if (!o.jack && (o.jackName != "plok" || !o.connectIn.empty() || !o.connectOut.empty()))
        error = "--jack-name, --connect-in and --connect-out need --jack";
    if (o.jack && o.hold) error = "--jack takes its keys from plok:in, not --hold";
    if ((o.gui || o.jack) && !o.programs.empty())
        error = "--program is for offline runs; --jack takes program changes from plok:in";
    if (o.jack && o.offlineTiming)
        error = "with --jack the server gives the rate, the period and the transport: "
                "no --rate, --block, --start or --beats";
    if ((!o.sweep.empty() || o.programCount > 0 || o.editorCycles > 0) && (!o.gui || o.jack))
        error = "--sweep, --programs and --editor-cycles need --gui, without --jack";
    if (o.editorCycles > 0 && o.seconds <= 0.0)
        error = "--editor-cycles starts when the time is up: it needs --seconds";
    if (o.editorCycles > 0 && !o.editor) error = "--editor-cycles opens the editor: no --no-editor";
    if (o.plugin.empty()) error = "no plug-in library given";
}

} // namespace

bool readInteger(const std::string& text, std::int64_t& out) {
    double value = 0.0;
    if (!readNumber(text.c_str(), value) || value != std::floor(value) || std::abs(value) > 1e15)
        return false;
    out = static_cast<std::int64_t>(value);
    return true;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Takes the option's value when read is happy with it, else says what the option needs.
        auto take = [&](bool read, const char* needs) {
            if (hasValue && read) {
                ++i;
                return true;
            }
            error =
                arg + " needs " + needs + ", got " + (hasValue ? quoted(argv[i + 1]) : "nothing");
            return false;
        };
        auto number = [&](double& out, double low, double high, const char* needs) {
            return take(hasValue && readNumber(argv[i + 1], out) && out >= low && out <= high,
                        needs);
        };
        auto text = [&](std::string& out, const char* needs) {
            if (hasValue) out = argv[i + 1];
            return take(true, needs);
        };
        std::int64_t whole = 0;
        std::string word;
        Hold hold;
        o.offlineTiming |=
            arg == "--rate" || arg == "--block" || arg == "--start" || arg == "--beats";
        if (arg == "--info") {
            o.info = true;
        } else if (arg == "--set" || arg == "--state" || arg == "--preset") {
            const bool set = arg == "--set", state = arg == "--state";
            if (!text(word, set ? "NAME=VALUE" : state ? "a file name" : "CATEGORY/NAME"))
                return false;
            o.settings.push_back({set     ? Setting::set
                                  : state ? Setting::state
                                          : Setting::preset,
                                  word});
        } else if (arg == "--save-state") {
            if (!text(o.saveState, "a file name, or - for standard output")) return false;
        } else if (arg == "--rate") {
            if (!number(o.rate, 1000.0, 1e7, "a sample rate in hertz from 1000 to 10000000"))
                return false;
        } else if (arg == "--block") {
            if (!take(hasValue && readInteger(argv[i + 1], whole) && whole >= 1 && whole <= 1 << 20,
                      "a whole number of frames from 1 to 1048576"))
                return false;
            o.block = static_cast<std::uint32_t>(whole);
        } else if (arg == "--bpm") {
            if (!number(o.bpm, plok::kSlowestBpm, 10000.0,
                        "a tempo from 3.57628 (the slowest a MIDI file holds) to 10000"))
                return false;
        } else if (arg == "--start") {
            if (!number(o.start, -1e6, 1e9, "a beat from -1000000 to 1000000000")) return false;
        } else if (arg == "--beats") {
            if (!number(o.beats, 0.0, 1e6, "a number of beats from 0 to 1000000")) return false;
        } else if (arg == "--no-transport") {
            o.transport = false;
        } else if (arg == "--hold") {
            if (!take(hasValue && readHold(argv[i + 1], hold),
                      "KEY[@ON[:OFF]] with KEY 0..127 and ON <= OFF"))
                return false;
            o.hold = hold;
        } else if (arg == "--program") {
            ProgramChange change;
            if (!take(hasValue && readProgram(argv[i + 1], change),
                      "N@SAMPLE with N 0..127 and SAMPLE 0 or more"))
                return false;
            o.programs.push_back(change);
        } else if (arg == "--events") {
            o.events = true;
        } else if (arg == "-o") {
            if (!text(o.midiFile, "a file name, or - for standard output")) return false;
        } else if (arg == "--no-callback") {
            o.callbacks = false;
        } else if (arg == "--gui") {
            o.gui = true;
        } else if (arg == "--log-keys") {
            o.logKeys = true;
        } else if (arg == "--no-editor") {
            o.editor = false;
        } else if (arg == "--count-calls-after") {
            if (!number(o.countCallsAfter, 0.0, 1e6, "a number of seconds from 0 to 1000000"))
                return false;
        } else if (arg == "--jack") {
            o.jack = true;
        } else if (arg == "--jack-name") {
            if (!take(hasValue && argv[i + 1][0] != '\0', "a client name")) return false;
            o.jackName = argv[i];
        } else if (arg == "--connect-in" || arg == "--connect-out") {
            // An example of the kind of port each connects to: one that gives MIDI for
            // plok:in, one that takes MIDI from plok:out.
            if (!text(word,
                      arg == "--connect-in"
                          ? "a JACK port name that gives MIDI, such as system:midi_capture_1"
                          : "a JACK port name that takes MIDI, such as system:midi_playback_1"))
                return false;
            (arg == "--connect-in" ? o.connectIn : o.connectOut).push_back(word);
        } else if (arg == "--seconds") {
            if (!number(o.seconds, 0.001, 1e6, "a number of seconds from 0.001 to 1000000"))
                return false;
        } else if (arg == "--screenshot") {
            if (!text(o.screenshot, "a file name")) return false;
        } else if (const SoakOption* soak = findSoakOption(arg)) {
            if (!take(hasValue && soak->read(argv[i + 1], o), soak->needs)) return false;
        } else if (o.plugin.empty() && !arg.empty() && arg[0] != '-') {
            o.plugin = arg;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    checkCombinations(o, error);
    return error.empty();
}

} // namespace plok::host
