// plok-host's command line: what each option asks for, read strictly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plok::host {

extern const char* const kUsage;

struct Setting {
    enum Kind { set, state, preset };
    Kind kind = set; // --set NAME=VALUE, --state FILE or --preset CATEGORY/NAME
    std::string text;
};

// --hold KEY[@ON[:OFF]]: a key held from sample ON to sample OFF.
struct Hold {
    int key = -1;
    std::int64_t on = 0;
    std::int64_t off = -1; // never
};

// --program N@SAMPLE: a MIDI program change N on the note input at sample SAMPLE.
struct ProgramChange {
    int program = 0;
    std::int64_t sample = 0;
};

struct Options {
    std::string plugin;
    bool info = false;
    std::vector<Setting> settings;
    std::string saveState;
    double rate = 48000.0;
    std::uint32_t block = 256;
    double bpm = 120.0;
    double start = 0.0;
    double beats = 16.0;
    bool transport = true;
    std::optional<Hold> hold;
    std::vector<ProgramChange> programs;
    bool events = false;
    std::string midiFile;
    bool callbacks = true; // false: request_callback is ignored, as some hosts do
    bool gui = false;      // live, with the editor open
    double seconds = 0.0;  // --gui, --jack: end after this long (0: at the window's close)
    std::string screenshot;
    bool logKeys = false; // --gui: each key plok-host's own window receives, on standard error
    bool editor = true;   // --gui: false (--no-editor) plays live without opening the editor
    double countCallsAfter = -1.0; // --gui: report the main thread's calls after this second
    bool jack = false;             // a JACK client, with the server's rate, period and transport
    std::string jackName = "plok";
    std::vector<std::string> connectIn, connectOut;
    bool offlineTiming = false; // --rate, --block, --start or --beats given

    // A soak of the live loop (--gui): a parameter changed every block, a program change every
    // few beats, and the editor cycled once the time is up.
    std::string sweep; // --sweep NAME
    int programCount = 0;
    double programBeats = 0.0; // --programs N@BEATS
    int editorCycles = 0;
};

// Reads the arguments into o. On bad usage returns false with error holding one line (no line
// feed) that says what was wrong.
bool parseOptions(int argc, char** argv, Options& o, std::string& error);

// A whole number, also when written as a decimal ("480.0").
bool readInteger(const std::string& text, std::int64_t& out);

std::string quoted(const std::string& text);

} // namespace plok::host
