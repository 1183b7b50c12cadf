// The worst block: what makes a dropout is the slowest call of process, not the mean. The built
// plok.clap plays 20 minutes of musical time in Transport mode at 48 kHz and 64 frames, offline
// and as fast as it runs, and each call is timed with the calling thread's CPU clock. Every case
// is played in several identical passes (a fresh instance each, the plug-in being deterministic)
// and each block keeps its least time: time the machine gives to others shows in the thread
// clock too, but not in every pass at the same block.
//
// Each pass meets the plug-in as a host does: the instance is created and activated on the main
// thread, and its blocks run on an audio thread of their own, which has run none of the
// plug-in's code and touched none of its memory before the first block. Played on the main
// thread instead, the first block would find caches that activate warmed.
//
// Reported per case: the first block after activation, the median, the 99.9th percentile and the
// largest, in microseconds and as a share of the block's 1333 us, and the most page faults the
// first block took in any pass. Goal: the largest and the first under 1 %.
#include "engine/library.h"
#include "plugin_instance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using plok::bench::Instance;
using plok::bench::kBpm;
using plok::bench::kSampleRate;
using plok::bench::playingAtSample;
using plok::bench::Values;
using plok::host::InputEvents;
using plok::host::OutputEvents;

constexpr std::uint32_t kFrames = 64;
constexpr std::int64_t kBlocks = static_cast<std::int64_t>(20 * 60 * kSampleRate) / kFrames;
constexpr int kPasses = 3;

// What a case's host sends besides the transport in a block: the block's index and the list.
using BlockEvents = std::function<void(std::int64_t block, InputEvents& in)>;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The page faults the calling thread has taken so far.
long threadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

struct Pass {
    std::vector<double> times; // of every block, in seconds
    long firstBlockFaults = 0;
};

// One pass: a fresh instance made here, on the main thread, played on an audio thread.
Pass playPass(const Values& values, const BlockEvents& events) {
    Instance instance(values);
    Pass pass;
    pass.times.resize(kBlocks);
    std::thread audio([&] {
        InputEvents in;
        in.reserve(4);
        OutputEvents out;
        out.reserve(4096);
        for (std::int64_t block = 0; block < kBlocks; ++block) {
            in.clear();
            out.clear();
            if (events) events(block, in);
            const clap_event_transport_t transport = playingAtSample(block * kFrames);
            const long faults = block == 0 ? threadPageFaults() : 0;
            const double started = threadSeconds();
            instance.plugin->process(kFrames, &transport, in, out);
            pass.times[static_cast<std::size_t>(block)] = threadSeconds() - started;
            if (block == 0) pass.firstBlockFaults = threadPageFaults() - faults;
        }
    });
    audio.join();
    return pass;
}

void worstBlock(benchmark::State& state, const Values& values, const BlockEvents& events) {
    std::vector<double> least(kBlocks, std::numeric_limits<double>::infinity());
    long firstBlockFaults = 0;
    for (auto _ : state)
        for (int i = 0; i < kPasses; ++i) {
            const Pass pass = playPass(values, events);
            for (std::size_t block = 0; block < least.size(); ++block)
                least[block] = std::min(least[block], pass.times[block]);
            firstBlockFaults = std::max(firstBlockFaults, pass.firstBlockFaults);
        }
    const double first = least.front();
    std::vector<double> sorted = least;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&sorted](double share) {
        return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
    };
    const double blockSeconds = kFrames / kSampleRate;
    const auto report = [&](const char* name, double seconds) {
        state.counters[std::string(name) + "_us"] = seconds * 1e6;
        state.counters[std::string(name) + "_percent"] = 100.0 * seconds / blockSeconds;
    };
    report("first", first);
    report("median", at(0.5));
    report("p999", at(0.999));
    report("max", sorted.back());
    state.counters["first_faults"] = static_cast<double>(firstBlockFaults);
}

// A MIDI program change on the note input, at the block's start.
clap_event_midi_t programChange(int program) {
    clap_event_midi_t e{};
    e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
    e.port_index = 0;
    e.data[0] = 0xC0;
    e.data[1] = static_cast<std::uint8_t>(program);
    return e;
}

void worstBlockDefaults(benchmark::State& state) {
    worstBlock(state, plok::bench::defaultValues(), {});
}
BENCHMARK(worstBlockDefaults)->Iterations(1)->Unit(benchmark::kSecond);

// The heaviest settings, Evolve and Drift on: every loop is a new pattern. Hocket, the blend
// whose whole loop takes longest to compile.
void worstBlockHeaviest(benchmark::State& state) {
    worstBlock(state, plok::bench::heaviestValues(plok::kBlendHocket), {});
}
BENCHMARK(worstBlockHeaviest)->Iterations(1)->Unit(benchmark::kSecond);

// A program change to another preset in every loop: the first two presets of the first factory
// category in turn, each sent halfway through a loop of the defaults (two beats).
void worstBlockProgramChanges(benchmark::State& state) {
    const std::int64_t blocksPerLoop =
        static_cast<std::int64_t>(2 * 60 / kBpm * kSampleRate) / kFrames;
    worstBlock(state, plok::bench::defaultValues(),
               [blocksPerLoop](std::int64_t block, InputEvents& in) {
                   if (block % blocksPerLoop == blocksPerLoop / 2)
                       in.add(programChange(static_cast<int>(block / blocksPerLoop % 2)));
               });
}
BENCHMARK(worstBlockProgramChanges)->Iterations(1)->Unit(benchmark::kSecond);

// A host changing a parameter every block: a Mutate sweep that repeats only after 64 blocks.
void worstBlockChangingEveryBlock(benchmark::State& state) {
    worstBlock(state, plok::bench::defaultValues(), [](std::int64_t block, InputEvents& in) {
        in.add(plok::host::paramValueEvent(plok::kParamMutate, 0.25 + (block % 64) / 128.0));
    });
}
BENCHMARK(worstBlockChangingEveryBlock)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
