// plok-host: a minimal CLAP host. It loads a plug-in library through dlopen and clap_entry as
// a DAW does, drives it offline block by block with a transport or a held key, prints or saves
// what it played, and checks every answer of the plug-in it can. Exit status: 0 when all went
// well, 1 when the plug-in failed or broke a rule, 2 for bad usage.
#include "blocks.h"
#include "checks.h"
#include "engine/smf.h"
#include "engine/state.h"
#include "event_lists.h"
#include "files/user_files.h"
#include "gui.h"
#include "host.h"
#include "plok/options.h"
#include "plugin_library.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace plok::host;

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

const char* const kUsage =
    "usage: plok-host PLUGIN.clap [--info] [--set NAME=VALUE]... [--state FILE]\n"
    "                 [--save-state FILE] [--rate HZ] [--block N] [--bpm X] [--start BEAT]\n"
    "                 [--beats B] [--no-transport] [--hold KEY[@ON[:OFF]]] [--events]\n"
    "                 [-o FILE.mid or -] [--no-callback]\n"
    "       plok-host PLUGIN.clap --gui [--seconds N] [--screenshot OUT.png] [--set ...]\n"
    "                 [--state FILE] [--save-state FILE] [--rate HZ] [--block N] [--bpm X]\n"
    "                 [--start BEAT] [--no-transport] [--hold KEY] [--no-callback]\n";

struct Setting {
    bool isState = false; // a --state FILE, else a --set NAME=VALUE
    std::string text;
};

struct Hold {
    int key = -1;
    std::int64_t on = 0;
    std::int64_t off = -1; // never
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
    bool events = false;
    std::string midiFile;
    bool callbacks = true; // false: request_callback is ignored, as some hosts do
    bool gui = false;      // live, with the editor open
    double seconds = 0.0;  // --gui: end after this long (0: when the window is closed)
    std::string screenshot;
};

using plok::cli::readNumber;

// A whole number, also when written as a decimal ("480.0").
bool readInteger(const std::string& text, std::int64_t& out) {
    double value = 0.0;
    if (!readNumber(text.c_str(), value) || value != std::floor(value) || std::abs(value) > 1e15)
        return false;
    out = static_cast<std::int64_t>(value);
    return true;
}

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
        if (arg == "--info") {
            o.info = true;
        } else if (arg == "--set" || arg == "--state") {
            if (!text(word, arg == "--set" ? "NAME=VALUE" : "a file name")) return false;
            o.settings.push_back({arg == "--state", word});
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
        } else if (arg == "--events") {
            o.events = true;
        } else if (arg == "-o") {
            if (!text(o.midiFile, "a file name, or - for standard output")) return false;
        } else if (arg == "--no-callback") {
            o.callbacks = false;
        } else if (arg == "--gui") {
            o.gui = true;
        } else if (arg == "--seconds") {
            if (!number(o.seconds, 0.001, 1e6, "a number of seconds from 0.001 to 1000000"))
                return false;
        } else if (arg == "--screenshot") {
            if (!text(o.screenshot, "a file name")) return false;
        } else if (o.plugin.empty() && !arg.empty() && arg[0] != '-') {
            o.plugin = arg;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    const int toStandardOutput = o.events + (o.midiFile == "-") + (o.saveState == "-");
    if (toStandardOutput > 1)
        error = "only one of --events, -o - and --save-state - can use standard output";
    if (!o.gui && (o.seconds > 0.0 || !o.screenshot.empty()))
        error = "--seconds and --screenshot need --gui";
    if (o.gui && (o.events || !o.midiFile.empty()))
        error = "--events and -o are for offline runs, not --gui";
    if (o.gui && o.hold && (o.hold->on != 0 || o.hold->off >= 0))
        error = "--gui holds its key from the start: --hold KEY";
    if (o.plugin.empty()) error = "no plug-in library given";
    return error.empty();
}

// ---- parameters by name ----

bool sameName(const char* a, const std::string& b) {
    if (std::strlen(a) != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<clap_param_info_t> findParam(const PluginInstance& instance,
                                           const std::string& name) {
    const clap_plugin_params_t* params = instance.params();
    if (!params) return std::nullopt;
    std::int64_t id = -1;
    const bool byId = readInteger(name, id);
    const std::uint32_t count = params->count(instance.plugin());
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info{};
        if (!params->get_info(instance.plugin(), i, &info)) continue;
        if (byId ? info.id == id : sameName(info.name, name)) return info;
    }
    return std::nullopt;
}

// --set goes through the parameter flush before activation, as a host restoring a project
// does; --state through the state extension.
bool applySettings(const Options& o, PluginInstance& instance, std::string& error) {
    for (const Setting& setting : o.settings) {
        if (setting.isState) {
            // No more than the plug-in reads of a state: a file that never ends is no state.
            std::string bytes, reason;
            if (!plok::files::readFileStart(setting.text, plok::kStateReadLimit, bytes, reason)) {
                error = "cannot read " + quoted(setting.text) + ": " + reason;
                return false;
            }
            if (!instance.loadState(bytes)) {
                error = "the plug-in refused the state in " + quoted(setting.text);
                return false;
            }
            continue;
        }
        const std::size_t equals = setting.text.find('=');
        const std::string name = setting.text.substr(0, equals);
        const auto info = findParam(instance, name);
        if (equals == std::string::npos || !info) {
            error = "unknown parameter in --set " + setting.text;
            return false;
        }
        double value = 0.0;
        const std::string text = setting.text.substr(equals + 1);
        if (!instance.params()->text_to_value(instance.plugin(), info->id, text.c_str(), &value)) {
            error = "unreadable value in --set " + setting.text;
            return false;
        }
        InputEvents in;
        in.add(paramValueEvent(info->id, value));
        OutputEvents out;
        instance.flush(in, out);
    }
    return true;
}

// ---- reports ----

const char* dialects(std::uint32_t mask) {
    static std::string text;
    text.clear();
    const char* names[] = {"clap", "midi", "midi-mpe", "midi2"};
    for (int i = 0; i < 4; ++i)
        if (mask & (1u << i)) text += std::string(text.empty() ? "" : ",") + names[i];
    return text.c_str();
}

void printInfo(const PluginInstance& instance) {
    const clap_plugin_descriptor_t& d = *instance.plugin()->desc;
    std::printf("id: %s\nname: %s\nvendor: %s\nurl: %s\nversion: %s\ndescription: %s\n", d.id,
                d.name, d.vendor, d.url, d.version, d.description);
    std::printf("clap: %u.%u.%u\nfeatures:", d.clap_version.major, d.clap_version.minor,
                d.clap_version.revision);
    for (const char* const* f = d.features; f && *f; ++f)
        std::printf(" %s", *f);
    std::printf("\n");
    if (const auto* ports = instance.notePorts()) {
        for (bool input : {true, false}) {
            const std::uint32_t count = ports->count(instance.plugin(), input);
            for (std::uint32_t i = 0; i < count; ++i) {
                clap_note_port_info_t info{};
                if (ports->get(instance.plugin(), i, input, &info))
                    std::printf("note %s %u: %s (%s)\n", input ? "input" : "output", info.id,
                                info.name, dialects(info.supported_dialects));
            }
        }
    }
    if (const auto* audio = instance.audioPorts())
        std::printf("audio ports: %u in, %u out\n", audio->count(instance.plugin(), true),
                    audio->count(instance.plugin(), false));
    if (const auto* params = instance.params())
        std::printf("parameters: %u\n", params->count(instance.plugin()));
}

struct Note {
    std::int64_t sample;
    int key;
    int velocity;
    int channel;
};

void record(const OutputEvents& out, std::int64_t blockStart, bool print,
            std::vector<Note>& notes) {
    for (std::uint32_t i = 0; i < out.size(); ++i) {
        const clap_event_header_t& h = *out.get(i);
        const std::int64_t sample = blockStart + h.time;
        bool on = false;
        int key = 0, velocity = 0, channel = 0;
        switch (h.type) {
        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF: {
            const auto& e = out.as<clap_event_note_t>(i);
            on = h.type == CLAP_EVENT_NOTE_ON;
            key = e.key;
            channel = e.channel;
            velocity = on ? static_cast<int>(std::llround(e.velocity * 127.0)) : 0;
            break;
        }
        case CLAP_EVENT_MIDI: {
            const auto& e = out.as<clap_event_midi_t>(i);
            on = (e.data[0] & 0xF0) == 0x90 && e.data[2] > 0;
            key = e.data[1];
            channel = e.data[0] & 0x0F;
            velocity = on ? e.data[2] : 0;
            break;
        }
        case CLAP_EVENT_PARAM_VALUE:
            if (print)
                std::printf("%lld param %u %.17g\n", static_cast<long long>(sample),
                            out.as<clap_event_param_value_t>(i).param_id,
                            out.as<clap_event_param_value_t>(i).value);
            continue;
        case CLAP_EVENT_PARAM_GESTURE_BEGIN:
        case CLAP_EVENT_PARAM_GESTURE_END:
            if (print)
                std::printf("%lld %s %u\n", static_cast<long long>(sample),
                            h.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin" : "end",
                            out.as<clap_event_param_gesture_t>(i).param_id);
            continue;
        default:
            continue;
        }
        if (print)
            std::printf("%lld %s %d %d %d\n", static_cast<long long>(sample), on ? "on" : "off",
                        key, velocity, channel);
        if (on) notes.push_back({sample, key, velocity, channel});
    }
}

bool writeMidi(const Options& o, const PluginInstance& instance, const std::vector<Note>& notes,
               std::string& reason) {
    std::vector<plok::NoteEvent> events;
    const double beatsPerSample = o.bpm / 60.0 / o.rate;
    for (const Note& n : notes)
        events.push_back({static_cast<double>(n.sample) * beatsPerSample, n.key, n.velocity});
    const auto gate = findParam(instance, "Gate");
    const double gateMs = gate ? instance.paramValue(gate->id) : 40.0;
    const auto channel = findParam(instance, "Channel");
    const int midiChannel =
        notes.empty() ? (channel ? static_cast<int>(instance.paramValue(channel->id)) - 1 : 9)
                      : notes.front().channel;
    const auto bytes =
        plok::toSmf(events, plok::msToBeats(gateMs, o.bpm), midiChannel & 0x0F, o.bpm);
    return plok::files::writeUserFile(o.midiFile, bytes, reason);
}

// ---- the run ----

int run(const Options& o, PluginInstance& instance, Problems& problems, std::vector<Note>& notes) {
    const std::uint32_t paramCount =
        instance.params() ? instance.params()->count(instance.plugin()) : 0;
    // What the --set flush asked of the main thread is served after the first block, as a
    // host's main loop would: an export then knows the transport's tempo.
    OutputEvents out;
    if (!instance.activate(o.rate, o.block)) {
        problems.push_back("activate failed");
        return kFailed;
    }
    const auto total = static_cast<std::int64_t>(std::ceil(o.beats * 60.0 / o.bpm * o.rate));
    for (std::int64_t blockStart = 0; blockStart < total; blockStart += o.block) {
        const auto frames =
            static_cast<std::uint32_t>(std::min<std::int64_t>(o.block, total - blockStart));
        InputEvents in;
        if (o.hold) {
            const std::int64_t end = blockStart + frames;
            if (o.hold->on >= blockStart && o.hold->on < end)
                addHoldEvent(in, o.hold->key, true,
                             static_cast<std::uint32_t>(o.hold->on - blockStart));
            if (o.hold->off >= blockStart && o.hold->off < end)
                addHoldEvent(in, o.hold->key, false,
                             static_cast<std::uint32_t>(o.hold->off - blockStart));
        }
        const clap_event_transport_t transport = transportAt(o.start, o.bpm, o.rate, blockStart);
        out.clear();
        if (instance.process(frames, o.transport ? &transport : nullptr, in, out) ==
            CLAP_PROCESS_ERROR)
            problems.push_back("process failed at sample " + std::to_string(blockStart));
        checkBlockOutput(out, frames, paramCount, problems);
        record(out, blockStart, o.events, notes);
        out.clear();
        instance.serveMainThread(out);
        instance.fireTimers();
        record(out, blockStart + frames, o.events, notes);
    }
    instance.deactivate();
    return 0;
}

int reportProblems(const Host& host, Problems& problems) {
    for (const LogEntry& entry : host.logs) {
        std::fprintf(stderr, "plug-in log (%d): %s\n", entry.severity, entry.message.c_str());
        if (entry.severity >= CLAP_LOG_ERROR) problems.push_back("log: " + entry.message);
    }
    for (const std::string& violation : host.violations)
        problems.push_back(violation);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "violation: %s\n", problem.c_str());
    return problems.empty() ? 0 : kFailed;
}

// A run that went well fails after all when what it printed did not reach standard output.
int withOutputChecked(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "plok-host: cannot write to standard output: %s\n", std::strerror(errno));
    return kFailed;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "plok-host: %s\n%s", error.c_str(), kUsage);
        return kUsageError;
    }
    auto library = PluginLibrary::open(o.plugin, error);
    if (!library) {
        std::fprintf(stderr, "plok-host: %s\n", error.c_str());
        return kFailed;
    }
    Host host(HostConfig{.ignoresCallbacks = !o.callbacks});
    auto instance = PluginInstance::create(*library, host, "", error);
    if (!instance) {
        std::fprintf(stderr, "plok-host: %s\n", error.c_str());
        return kFailed;
    }
    Problems problems;
    checkDescriptors(*library, *instance, problems);
    checkPortsAndParams(*instance, problems);
    if (o.info) {
        printInfo(*instance);
        instance.reset(); // destroys the plug-in, whose last words may still reach the log
        return withOutputChecked(reportProblems(host, problems));
    }
    if (!applySettings(o, *instance, error)) {
        std::fprintf(stderr, "plok-host: %s\n", error.c_str());
        return kUsageError;
    }
    std::vector<Note> notes;
    if (o.gui) {
        const LiveOptions live{o.rate,    o.block,     o.bpm,
                               o.start,   o.transport, o.hold ? o.hold->key : -1,
                               o.seconds, o.screenshot};
        if (runLive(live, *instance, host, problems) != 0)
            return reportProblems(host, problems) | kFailed;
    } else if (run(o, *instance, problems, notes) != 0) {
        return reportProblems(host, problems) | kFailed;
    }
    std::string reason;
    if (!o.saveState.empty()) {
        std::string bytes;
        if (!instance->saveState(bytes)) {
            std::fprintf(stderr, "plok-host: the plug-in did not save its state\n");
            return kFailed;
        }
        if (!plok::files::writeUserFile(o.saveState, {bytes.begin(), bytes.end()}, reason)) {
            std::fprintf(stderr, "plok-host: cannot save the state to \"%s\": %s\n",
                         o.saveState.c_str(), reason.c_str());
            return kFailed;
        }
    }
    if (!o.midiFile.empty()) {
        if (!writeMidi(o, *instance, notes, reason)) {
            std::fprintf(stderr, "plok-host: cannot write \"%s\": %s\n", o.midiFile.c_str(),
                         reason.c_str());
            return kFailed;
        }
        if (!plok::files::namesAStream(o.midiFile) && !plok::files::namesAStream(o.saveState))
            std::printf("wrote %s: %zu notes played in %g beats at %g bpm\n", o.midiFile.c_str(),
                        notes.size(), o.beats, o.bpm);
    }
    instance.reset(); // destroys the plug-in, whose last words may still reach the log
    return withOutputChecked(reportProblems(host, problems));
}
