// process, per block, as a host calls it: the built plok.clap loaded through dlopen, in Transport
// mode with the transport playing at 120 bpm and 48 kHz. Each run reports `load`, the mean time
// of one call over the block's duration; the product must stay at or below 0.001 for 64 frames
// with settings unchanged, and at or below 0.02 for the heaviest settings changing every block.
//
// The plug-in takes no notation text, so the heaviest settings are the heaviest library pair
// (Multiple Bounce Roll, all buzzes, against the 29-step Sankeerna Dhruva: 232 slots in the
// blends that line both up), run through every blend, with every transform on, Evolve, Drift,
// buzzes of 12 bounces, both humanisations, swing and the grace gap at their largest.
#include "engine/params.h"
#include "plok-host/event_lists.h"
#include "plok-host/host.h"
#include "plok-host/plugin_library.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using plok::host::InputEvents;
using plok::host::OutputEvents;

constexpr double kSampleRate = 48000.0;
constexpr double kBpm = 120.0;
constexpr int kMultipleBounceRoll = 3;
constexpr int kSankeernaDhruva29 = 110;

using Values = std::vector<std::pair<clap_id, double>>;

// One instance, set up through the parameter flush before activation as a host restoring a
// project does.
struct Instance {
    explicit Instance(const Values& values) {
        std::string error;
        library = plok::host::PluginLibrary::open(PLOK_CLAP, error);
        if (library) plugin = plok::host::PluginInstance::create(*library, host, "", error);
        if (!plugin) throw std::runtime_error(error);
        InputEvents in;
        for (const auto& [id, value] : values)
            in.add(plok::host::paramValueEvent(id, value));
        OutputEvents out;
        plugin->flush(in, out);
        if (!plugin->activate(kSampleRate)) throw std::runtime_error("activate failed");
    }
    ~Instance() { plugin.reset(); }

    plok::host::Host host;
    std::unique_ptr<plok::host::PluginLibrary> library;
    std::unique_ptr<plok::host::PluginInstance> plugin;
};

clap_event_transport_t playingAtSample(std::int64_t sample) {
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

// Plays blocks of state.range(0) frames back to back. With changing set, every block carries a
// new Mutate value, as automation sends them: a sweep that repeats only after 64 blocks, so no
// block can reuse patterns compiled for an earlier one.
void playBlocks(benchmark::State& state, const Values& values, bool changing) {
    Instance instance(values);
    const auto frames = static_cast<std::uint32_t>(state.range(0));
    InputEvents in;
    in.reserve(1);
    OutputEvents out;
    out.reserve(4096);
    std::int64_t block = 0;

    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        in.clear();
        if (changing)
            in.add(plok::host::paramValueEvent(plok::kParamMutate, 0.25 + (block % 64) / 128.0));
        const clap_event_transport_t transport = playingAtSample(block * frames);
        out.clear();
        instance.plugin->process(frames, &transport, in, out);
        benchmark::DoNotOptimize(out.size());
        ++block;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

    const double blockSeconds = frames / kSampleRate;
    state.counters["load"] =
        elapsed.count() / (static_cast<double>(state.iterations()) * blockSeconds);
}

Values defaultValues() {
    return {{plok::kParamTrigger, 1}};
}

Values heaviestValues(int blend) {
    return {
        {plok::kParamTrigger, 1},
        {plok::kParamRudimentA, kMultipleBounceRoll},
        {plok::kParamRudimentB, kSankeernaDhruva29},
        {plok::kParamBlend, blend},
        {plok::kParamMutate, 0.5},
        {plok::kParamEvolve, 1},
        {plok::kParamDrift, 1},
        {plok::kParamRotate, 5},
        {plok::kParamReverse, 1},
        {plok::kParamInvert, 1},
        {plok::kParamSwing, 0.5},
        {plok::kParamGraceGap, 80},
        {plok::kParamBuzzBounces, 12},
        {plok::kParamHumanVel, 30},
        {plok::kParamHumanTime, 20},
    };
}

void processDefault(benchmark::State& state) {
    playBlocks(state, defaultValues(), false);
}
BENCHMARK(processDefault)->Arg(64)->Arg(256)->ArgName("frames");

void processDefaultChanging(benchmark::State& state) {
    playBlocks(state, defaultValues(), true);
}
BENCHMARK(processDefaultChanging)->Arg(64)->Arg(256)->ArgName("frames");

void processHeaviest(benchmark::State& state) {
    playBlocks(state, heaviestValues(static_cast<int>(state.range(1))), false);
}
BENCHMARK(processHeaviest)
    ->ArgsProduct({{64, 256}, benchmark::CreateDenseRange(0, 8, 1)})
    ->ArgNames({"frames", "blend"});

void processHeaviestChanging(benchmark::State& state) {
    playBlocks(state, heaviestValues(static_cast<int>(state.range(1))), true);
}
BENCHMARK(processHeaviestChanging)
    ->ArgsProduct({{64, 256}, benchmark::CreateDenseRange(0, 8, 1)})
    ->ArgNames({"frames", "blend"});

} // namespace
