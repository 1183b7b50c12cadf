// plok-host: a minimal CLAP host. It loads a plug-in library through dlopen and clap_entry as
// a DAW does, drives it offline block by block with a transport or a held key, prints or saves
// what it played, and checks every answer of the plug-in it can. Exit status: 0 when all went
// well, 1 when the plug-in failed or broke a rule, 2 for bad usage.
#include "files/user_files.h"
#include "plok-host/blocks.h"
#include "plok-host/checks.h"
#include "plok-host/event_lists.h"
#include "plok-host/gui.h"
#include "plok-host/host.h"
#include "plok-host/jack_host.h"
#include "plok-host/options.h"
#include "plok-host/plugin_library.h"
#include "plok-host/report.h"
#include "plok-host/settings.h"
#include "plok/number_text.h"
#include "plok/standard_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace plok::host;

// The held key's note events and the program changes of the block, in time order; at one
// sample the program changes come first.
void addBlockInput(const Options& o, std::int64_t blockStart, std::uint32_t frames,
                   InputEvents& in) {
    struct Timed {
        std::int64_t sample;
        int program; // -1 for the held key's note-on or note-off
        bool on;
    };
    std::vector<Timed> events;
    const auto inBlock = [&](std::int64_t sample) {
        return sample >= blockStart && sample < blockStart + frames;
    };
    for (const ProgramChange& change : o.programs)
        if (inBlock(change.sample)) events.push_back({change.sample, change.program, false});
    if (o.hold && inBlock(o.hold->on)) events.push_back({o.hold->on, -1, true});
    if (o.hold && inBlock(o.hold->off)) events.push_back({o.hold->off, -1, false});
    std::stable_sort(events.begin(), events.end(),
                     [](const Timed& a, const Timed& b) { return a.sample < b.sample; });
    for (const Timed& e : events) {
        const auto time = static_cast<std::uint32_t>(e.sample - blockStart);
        if (e.program >= 0)
            addProgramChange(in, e.program, time);
        else
            addHoldEvent(in, o.hold->key, e.on, time);
    }
}

// Offline: block after block as fast as it goes, with the main thread's work served between
// blocks. Notes go to notes, and with --events every event to standard output.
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
        addBlockInput(o, blockStart, frames, in);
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
        instance.serveReadyFds();
        record(out, blockStart + frames, o.events, notes);
    }
    instance.deactivate();
    return 0;
}

// What --sweep, --programs and --editor-cycles ask of the live loop. Nothing, with error set,
// for a parameter the plug-in does not have.
std::optional<LiveSoak> readSoak(const Options& o, const PluginInstance& instance,
                                 std::string& error) {
    LiveSoak soak;
    if (!o.sweep.empty()) {
        const auto info = findParam(instance, o.sweep);
        if (!info) {
            error = "unknown parameter in --sweep " + o.sweep;
            return std::nullopt;
        }
        soak.sweep = Sweep{info->id, info->min_value, info->max_value,
                           (info->flags & CLAP_PARAM_IS_STEPPED) != 0};
    }
    if (o.programCount > 0) soak.programs = ProgramChanges{o.programCount, o.programBeats};
    soak.editorCycles = o.editorCycles;
    return soak;
}

} // namespace

int main(int argc, char** argv) {
    int answered = 0;
    if (plok::cli::answerStandardOption(
            argc, argv, "plok-host", [](std::FILE* to) { std::fputs(kUsage, to); }, answered))
        return answered;
    Options o;
    std::string error;
    if (!parseOptions(argc, argv, o, error))
        return plok::cli::usageError("plok-host", "plok-host", error);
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
    if (!applySettings(o, *instance, error)) {
        std::fprintf(stderr, "plok-host: %s\n", error.c_str());
        return kUsageError;
    }
    if (o.info) { // after the settings, so the key names are those of the voicing asked for
        printInfo(*instance);
        instance.reset(); // destroys the plug-in, whose last words may still reach the log
        return withOutputChecked(reportProblems(host, problems));
    }
    std::vector<Note> notes;
    int status = 0;
    if (o.jack) {
        const JackRunOptions jack{o.jackName,  o.connectIn, o.connectOut, o.bpm,
                                  o.transport, o.seconds,   o.gui,        o.screenshot};
        const JackEnd end = runJack(jack, *instance, host, problems);
        if (end == JackEnd::Failed) return reportProblems(host, problems) | kFailed;
        // A server that went away ends the run with a failure, but the state is still saved.
        if (end == JackEnd::ServerGone) status = kFailed;
    } else if (o.gui) {
        const std::optional<LiveSoak> soak = readSoak(o, *instance, error);
        if (!soak) {
            std::fprintf(stderr, "plok-host: %s\n", error.c_str());
            return kUsageError;
        }
        const LiveOptions live{o.rate,    o.block,           o.bpm,
                               o.start,   o.transport,       o.hold ? o.hold->key : -1,
                               o.seconds, o.screenshot,      o.logKeys,
                               o.editor,  o.countCallsAfter, *soak};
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
            std::printf("wrote %s: %s played in %s at %s bpm\n", o.midiFile.c_str(),
                        plok::cli::countText(double(notes.size()), "note").c_str(),
                        plok::cli::countText(o.beats, "beat").c_str(),
                        plok::cli::numberText(o.bpm).c_str());
    }
    instance.reset(); // destroys the plug-in, whose last words may still reach the log
    return withOutputChecked(reportProblems(host, problems) | status);
}
