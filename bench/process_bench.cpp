// process, per block, as a host calls it: the built plok.clap loaded through dlopen, in Transport
// mode with the transport playing at 120 bpm and 48 kHz. Each run reports `load`, the mean time
// of one call over the block's duration; the product must stay at or below 0.001 for 64 frames
// with settings unchanged, and at or below 0.02 for the heaviest settings changing every block.
// The heaviest settings run through every blend.
#include "plugin_instance.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace {

using plok::bench::defaultValues;
using plok::bench::heaviestValues;
using plok::bench::Instance;
using plok::bench::kSampleRate;
using plok::bench::playingAtSample;
using plok::bench::Values;
using plok::host::InputEvents;
using plok::host::OutputEvents;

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
