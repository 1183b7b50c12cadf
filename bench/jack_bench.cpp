// plok-host --jack as a user runs it: the built plok.clap in JACK's process callback at 64
// frames and 48000 Hz for 60 s of a private dummy-driver server's time, the transport rolling
// and the plug-in playing. Goals: no xrun reported by the server, and the callback's worst time
// under 2 % of the period. The server runs with real-time scheduling where the machine allows
// it, asynchronously, as jackd runs by default. A client that does nothing runs beside it on the
// same server, its figures reported next to PLOK's (`empty_...`): what the machine itself
// allows in the same minute, its worst time and the xruns it was told of.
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

void report(benchmark::State& state, const host::JackStats& stats, const std::string& prefix) {
    const double period = double(stats.period) / stats.rate;
    state.counters[prefix + "callbacks"] = double(stats.callbacks);
    state.counters[prefix + "xruns"] = double(stats.xruns);
    state.counters[prefix + "mean_us"] =
        stats.callbacks ? stats.totalSeconds / stats.callbacks * 1e6 : 0;
    state.counters[prefix + "worst_us"] = stats.worstSeconds * 1e6;
    state.counters[prefix + "worst_percent"] = 100.0 * stats.worstSeconds / period;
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

// The client that does nothing, open on the server while it lives.
class EmptyClientRunning {
  public:
    EmptyClientRunning()
        : client_(jack_client_open("plok-bench-empty", JackNoStartServer, nullptr)) {
        if (!client_) return;
        jack_set_process_callback(client_, EmptyClient::process, &counts_);
        jack_set_xrun_callback(client_, EmptyClient::xrun, &counts_);
        jack_activate(client_);
    }
    ~EmptyClientRunning() {
        if (client_) jack_client_close(client_);
    }
    bool running() const { return client_ != nullptr; }
    host::JackStats stats() const {
        return {jack_get_sample_rate(client_),
                jack_get_buffer_size(client_),
                counts_.callbacks,
                counts_.xruns,
                std::chrono::duration<double>(Clock::duration(counts_.worst)).count(),
                std::chrono::duration<double>(Clock::duration(counts_.total)).count()};
    }

  private:
    jack_client_t* client_;
    EmptyClient counts_;
};

void jackPlok(benchmark::State& state) {
    RollingServer server;
    if (!server.start()) return state.SkipWithError("jackd could not start");
    EmptyClientRunning empty;
    if (!empty.running()) return state.SkipWithError("cannot open the empty client");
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
    report(state, stats, "");
    report(state, empty.stats(), "empty_");
}
BENCHMARK(jackPlok)->Arg(60)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
