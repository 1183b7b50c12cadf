#include "plok-host/report.h"

#include "engine/render.h"
#include "engine/smf.h"
#include "files/user_files.h"
#include "plok-host/note_output.h"
#include "plok-host/settings.h"
#include "plok/number_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plok::host {
namespace {

std::string dialects(std::uint32_t mask) {
    std::string text;
    const char* names[] = {"clap", "midi", "midi-mpe", "midi2"};
    for (int i = 0; i < 4; ++i)
        if (mask & (1u << i)) text += std::string(text.empty() ? "" : ",") + names[i];
    return text;
}

void printNotePorts(const PluginInstance& instance) {
    const auto* ports = instance.notePorts();
    if (!ports) return;
    for (bool input : {true, false}) {
        const std::uint32_t count = ports->count(instance.plugin(), input);
        for (std::uint32_t i = 0; i < count; ++i) {
            clap_note_port_info_t info{};
            if (ports->get(instance.plugin(), i, input, &info))
                std::printf("note %s %u: %s (%s)\n", input ? "input" : "output", info.id, info.name,
                            dialects(info.supported_dialects).c_str());
        }
    }
}

// The one line of --events for an event that is not a note; nothing for any other.
void printOther(const OutputEvents& out, std::uint32_t i, std::int64_t sample) {
    const clap_event_header_t& h = *out.get(i);
    switch (h.type) {
    case CLAP_EVENT_PARAM_VALUE: {
        const auto& e = out.as<clap_event_param_value_t>(i);
        std::printf("%lld param %u %s\n", static_cast<long long>(sample), e.param_id,
                    plok::cli::numberText(e.value).c_str());
        break;
    }
    case CLAP_EVENT_PARAM_GESTURE_BEGIN:
    case CLAP_EVENT_PARAM_GESTURE_END:
        std::printf("%lld %s %u\n", static_cast<long long>(sample),
                    h.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin" : "end",
                    out.as<clap_event_param_gesture_t>(i).param_id);
        break;
    default:
        break;
    }
}

} // namespace

void printInfo(const PluginInstance& instance) {
    const clap_plugin_descriptor_t& d = *instance.plugin()->desc;
    std::printf("id: %s\nname: %s\nvendor: %s\nurl: %s\nversion: %s\ndescription: %s\n", d.id,
                d.name, d.vendor, d.url, d.version, d.description);
    std::printf("clap: %u.%u.%u\nfeatures:", d.clap_version.major, d.clap_version.minor,
                d.clap_version.revision);
    for (const char* const* f = d.features; f && *f; ++f)
        std::printf(" %s", *f);
    std::printf("\n");
    printNotePorts(instance);
    for (const clap_note_name_t& name : instance.noteNames())
        std::printf("note name %d: %s\n", name.key, name.name);
    if (const auto* audio = instance.audioPorts())
        std::printf("audio ports: %u in, %u out\n", audio->count(instance.plugin(), true),
                    audio->count(instance.plugin(), false));
    if (const auto* params = instance.params())
        std::printf("parameters: %u\n", params->count(instance.plugin()));
}

void record(const OutputEvents& out, std::int64_t blockStart, bool print,
            std::vector<Note>& notes) {
    for (std::uint32_t i = 0; i < out.size(); ++i) {
        const std::int64_t sample = blockStart + out.get(i)->time;
        PlayedNote note;
        if (!readNote(*out.get(i), note)) {
            if (print) printOther(out, i, sample);
            continue;
        }
        // The channel as the Channel parameter and every MIDI program count it: 1 to 16.
        if (print)
            std::printf("%lld %s %d %d %d\n", static_cast<long long>(sample),
                        note.on ? "on" : "off", note.key, note.velocity, note.channel + 1);
        if (note.on) notes.push_back({sample, note.key, note.velocity, note.channel});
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

int reportProblems(const Host& host, Problems& problems) {
    static const char* const kSeverities[] = {
        "debug", "info", "warning", "error", "fatal", "host misbehaving", "plug-in misbehaving"};
    for (const LogEntry& entry : host.logs) {
        const bool named = entry.severity >= 0 && entry.severity < 7;
        std::fprintf(stderr, "plug-in log (%s): %s\n",
                     named ? kSeverities[entry.severity] : "unknown severity",
                     entry.message.c_str());
        if (entry.severity >= CLAP_LOG_ERROR) problems.push_back("log: " + entry.message);
    }
    for (const std::string& violation : host.violations)
        problems.push_back(violation);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "violation: %s\n", problem.c_str());
    return problems.empty() ? 0 : kFailed;
}

int withOutputChecked(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "plok-host: cannot write to standard output: %s\n", std::strerror(errno));
    return kFailed;
}

} // namespace plok::host
