// plok-host --jack as a user runs it: the built plok.clap in JACK's process callback at 64
// frames and 48000 Hz for 60 s of a private dummy-driver server's time, the transport rolling
// and the plug-in playing. Goals: no xrun reported by the server, and the callback's worst time
// under 2 % of the period. The server runs with real-time scheduling where the machine allows
// it, asynchronously, as jackd runs by default. The same run with a client that does nothing
// shows what the machine itself allows: the xruns and worst times it causes alone.
#include "../tests/tools/jack_server.h"
#include "engine/params.h"
#include "plok-host/event_lists.h"
#include "plok-host/host.h"
#include "plok-host/jack_host.h"
#include "plok-host/plugin_library.h"

#include <benchmark/benchmark.h>
#include <jack/transport.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace plok;
using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, const host::JackStats& stats) {
    const double period = double(stats.period) / stats.rate;
    state.counters["callbacks"] = double(stats.callbacks);
    state.counters["xruns"] = double(stats.xruns);
    state.counters["mean_us"] = stats.callbacks ? stats.totalSeconds / stats.callbacks * 1e6 : 0;
    state.counters["worst_us"] = stats.worstSeconds * 1e6;
    state.counters["worst_percent"] = 100.0 * stats.worstSeconds / period;
}

// A private server with the transport rolling, for as long as it lives.
struct RollingServer {
    test::JackServer server{std::vector<std::string>{}};
    jack_client_t* roller = nullptr;

    bool start() {
        if (!server.ready()) return false;
        roller = jack_client_open("plok-bench-transport", JackNoStartServer, nullptr);
        if (roller) jack_transport_start(roller);
        return roller != nullptr;
    }
    ~RollingServer() {
        if (roller) jack_client_close(roller);
    }
};

void jackPlok(benchmark::State& state) {
    RollingServer server;
    if (!server.start()) return state.SkipWithError("jackd could not start");
    std::string error;
    auto library = host::PluginLibrary::open(PLOK_CLAP, error);
    host::Host host;
    auto instance = library ? host::PluginInstance::create(*library, host, "", error) : nullptr;
    if (!instance) return state.SkipWithError(error.c_str());
    host::InputEvents transportMode;
    transportMode.add(host::paramValueEvent(kParamTrigger, 1.0));
    host::OutputEvents ignored;
    instance->flush(transportMode, ignored);

    host::JackRunOptions options;
    options.seconds = double(state.range(0));
    host::JackStats stats;
    host::Problems problems;
    for (auto _ : state)
        if (host::runJack(options, *instance, host, problems, &stats) != host::JackEnd::Finished)
            state.SkipWithError("plok-host's JACK run failed");
    if (!problems.empty()) state.SkipWithError(problems.front().c_str());
    report(state, stats);
}
BENCHMARK(jackPlok)->Arg(60)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The baseline: a client whose callback only measures itself.
struct EmptyClient {
    std::atomic<std::uint64_t> callbacks{0}, xruns{0};
    std::atomic<std::int64_t> worst{0}, total{0};

    static int process(jack_nframes_t, void* arg) {
        const auto begin = Clock::now();
        auto* self = static_cast<EmptyClient*>(arg);
        ++self->callbacks;
        const std::int64_t took = (Clock::now() - begin).count();
        if (took > self->worst) self->worst = took;
        self->total += took;
        return 0;
    }
    static int xrun(void* arg) {
        ++static_cast<EmptyClient*>(arg)->xruns;
        return 0;
    }
};

void jackEmptyClient(benchmark::State& state) {
    RollingServer server;
    if (!server.start()) return state.SkipWithError("jackd could not start");
    jack_client_t* client = jack_client_open("plok-bench-empty", JackNoStartServer, nullptr);
    if (!client) return state.SkipWithError("cannot open the client");
    EmptyClient counts;
    jack_set_process_callback(client, EmptyClient::process, &counts);
    jack_set_xrun_callback(client, EmptyClient::xrun, &counts);
    jack_activate(client);
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
    jack_deactivate(client);
    const host::JackStats stats{
        jack_get_sample_rate(client),
        jack_get_buffer_size(client),
        counts.callbacks,
        counts.xruns,
        std::chrono::duration<double>(Clock::duration(counts.worst)).count(),
        std::chrono::duration<double>(Clock::duration(counts.total)).count()};
    jack_client_close(client);
    report(state, stats);
}
BENCHMARK(jackEmptyClient)->Arg(60)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
