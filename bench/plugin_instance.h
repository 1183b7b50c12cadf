// The built plok.clap as the benches play it: loaded through dlopen, set up through the
// parameter flush before activation as a host restoring a project does, and played in Transport
// mode with the transport rolling at 120 bpm and 48 kHz.
#pragma once

#include "engine/params.h"
#include "plok-host/event_lists.h"
#include "plok-host/host.h"
#include "plok-host/plugin_library.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace plok::bench {

constexpr double kSampleRate = 48000.0;
constexpr double kBpm = 120.0;

using Values = std::vector<std::pair<clap_id, double>>;

struct Instance {
    explicit Instance(const Values& values) {
        std::string error;
        library = host::PluginLibrary::open(PLOK_CLAP, error);
        if (library) plugin = host::PluginInstance::create(*library, host, "", error);
        if (!plugin) throw std::runtime_error(error);
        host::InputEvents in;
        for (const auto& [id, value] : values)
            in.add(host::paramValueEvent(id, value));
        host::OutputEvents out;
        plugin->flush(in, out);
        if (!plugin->activate(kSampleRate)) throw std::runtime_error("activate failed");
    }
    ~Instance() { plugin.reset(); }

    host::Host host;
    std::unique_ptr<host::PluginLibrary> library;
    std::unique_ptr<host::PluginInstance> plugin;
};

inline clap_event_transport_t playingAtSample(std::int64_t sample) {
    clap_event_transport_t t{};
    t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags =
        CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    const double beat = static_cast<double>(sample) * kBpm / 60.0 / kSampleRate;
    t.song_pos_beats = std::llround(beat * CLAP_BEATTIME_FACTOR);
    t.tempo = kBpm;
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

inline Values defaultValues() {
    return {{kParamTrigger, 1}};
}

// The plug-in takes no notation text, so the heaviest settings are the heaviest library pair
// (Multiple Bounce Roll, all buzzes, against the 29-step Sankeerna Dhruva: 232 slots in the
// blends that line both up), run through a blend, with every transform on, Evolve, Drift,
// buzzes of 12 bounces, both humanisations, swing and the grace gap at their largest.
inline Values heaviestValues(int blend) {
    constexpr int kMultipleBounceRoll = 3;
    constexpr int kSankeernaDhruva29 = 110;
    return {
        {kParamTrigger, 1},
        {kParamRudimentA, kMultipleBounceRoll},
        {kParamRudimentB, kSankeernaDhruva29},
        {kParamBlend, blend},
        {kParamMutate, 0.5},
        {kParamEvolve, 1},
        {kParamDrift, 1},
        {kParamRotate, 5},
        {kParamReverse, 1},
        {kParamInvert, 1},
        {kParamSwing, 0.5},
        {kParamGraceGap, 80},
        {kParamBuzzBounces, 12},
        {kParamHumanVel, 30},
        {kParamHumanTime, 20},
    };
}

} // namespace plok::bench
