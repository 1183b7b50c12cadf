// The editor's face: a full offscreen redraw of each page at 1000 x 680 and at 2000 x 1360
// (goal: under 8 ms at 1000 x 680), and what the built plok.clap's open editor costs the host's
// main thread per second of wall time, in plok-host's live loop on a private Xvfb server: the
// loop calls the plug-in's timers when they are due and its descriptor when the X connection
// has input, and an audio thread plays in real time. With nothing playing and the pointer still
// (goal: at most 0.3 % of a core: nothing changes, so nothing is painted and the editor asks for
// few frames) and while playing at 120 bpm (goal: at most 4 %).
#include "../tests/ui/virtual_display.h"
#include "editor/face.h"
#include "engine/params.h"
#include "plok-host/event_lists.h"
#include "plok-host/gui.h"
#include "plok-host/host.h"
#include "plok-host/plugin_library.h"
#include "ui/image.h"

#include <benchmark/benchmark.h>
#include <pthread.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace plok;
using Clock = std::chrono::steady_clock;

void faceRedraw(benchmark::State& state) {
    const int page = int(state.range(0));
    const int width = int(state.range(1));
    const int height = int(std::lround(width * 0.68));
    Params params;
    View view;
    CustomRudiments customs;
    PresetKey preset;
    editor::Face face(editor::Ctx{params, view, customs, preset, [](const GuiEvent&) {}, {}, {}});
    face.setBounds(0, 0, float(width), float(height));
    face.showPage(page);
    ui::Image image(width, height);
    for (auto _ : state)
        ui::paintInto(image, face);
    state.SetLabel(page == editor::kPlayPage ? "PLAY" : "ADVANCED");
}
BENCHMARK(faceRedraw)
    ->ArgsProduct({{editor::kPlayPage, editor::kAdvancedPage}, {1000, 2000}})
    ->ArgNames({"page", "width"})
    ->Unit(benchmark::kMillisecond);

// One iteration is kMeasured of plok-host's live loop after kSettle for opening the editor and
// letting it settle; the loop thread's CPU clock is read from a thread beside it.
constexpr auto kSettle = std::chrono::seconds(2);
constexpr auto kMeasured = std::chrono::seconds(8);

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void openEditor(benchmark::State& state) {
    const bool playing = state.range(0) != 0;
    test::VirtualDisplay server;
    if (server.name().empty()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    std::string error;
    auto library = host::PluginLibrary::open(PLOK_CLAP, error);
    host::Host host;
    auto instance = library ? host::PluginInstance::create(*library, host, "", error) : nullptr;
    if (!instance) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (playing) { // the pattern follows the transport, which plays from the start
        host::InputEvents in;
        in.add(host::paramValueEvent(kParamTrigger, 1));
        host::OutputEvents out;
        instance->flush(in, out);
    }
    clockid_t loopClock{};
    pthread_getcpuclockid(pthread_self(), &loopClock);

    double busy = 0.0, wall = 0.0;
    for (auto _ : state) {
        std::thread sampler([&] {
            std::this_thread::sleep_for(kSettle);
            const double cpu = cpuSeconds(loopClock);
            const Clock::time_point begin = Clock::now();
            std::this_thread::sleep_for(kMeasured);
            busy += cpuSeconds(loopClock) - cpu;
            wall += std::chrono::duration<double>(Clock::now() - begin).count();
        });
        host::LiveOptions options;
        options.seconds = std::chrono::duration<double>(kSettle + kMeasured).count() + 0.5;
        host::Problems problems;
        const int status = host::runLive(options, *instance, host, problems);
        sampler.join();
        if (status != 0 || !problems.empty() || !host.violations.empty()) {
            state.SkipWithError("plok-host's live loop failed");
            return;
        }
        state.SetIterationTime(wall);
    }
    state.counters["core_percent"] = 100.0 * busy / wall;
    state.SetLabel(playing ? "playing at 120 bpm" : "nothing playing, pointer still");
}
BENCHMARK(openEditor)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("playing")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
