// The editor's face: a full offscreen redraw of each page at 1000 x 680 and at 2000 x 1360
// (goal: under 8 ms at 1000 x 680), and what an open editor costs the host's main thread per
// second of wall time, shown in a window of a private Xvfb server and ticked 60 times a second
// as a host's timer ticks it: with the transport stopped and the pointer still (goal: at most
// 1 % of a core, since nothing changes and nothing is repainted) and while playing at 120 bpm
// (goal: at most 10 %).
#include "../tests/ui/virtual_display.h"
#include "editor/editor.h"
#include "editor/face.h"
#include "engine/compiler.h"
#include "engine/params.h"
#include "engine/render.h"
#include "ui/image.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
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
    editor::Face face(editor::Ctx{params, view, [](const GuiEvent&) {}});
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

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The playback view as the audio thread keeps it, at 120 bpm from the start.
struct Transport {
    explicit Transport(const Params& params) {
        auto pattern = std::make_unique<Pattern>();
        auto scratch = std::make_unique<Scratch>();
        compile(params.settings(), 0, *pattern, *scratch);
        loopBeats = pattern->length * stepLength(*pattern, 1.0);
    }
    void at(View& view, double seconds) const {
        const double beat = seconds * 120.0 / 60.0;
        const double loop = std::floor(beat / loopBeats);
        view.loop.store(std::int64_t(loop));
        view.position.store(beat - loop * loopBeats);
        view.running.store(true);
    }
    double loopBeats = 1.0;
};

// One iteration is one second of wall time: 60 display frames, each the events that came and
// a tick, with the thread asleep in between as it is in a host's loop.
void openEditor(benchmark::State& state) {
    const bool playing = state.range(0) != 0;
    test::VirtualDisplay server;
    if (server.name().empty()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    Params params;
    applyParam(params, kParamTrigger, 1);
    View view;
    const Transport transport(params);
    auto window = createEditor(params, view, [](const GuiEvent&) {});
    if (!window->show()) {
        state.SkipWithError("the editor's window did not open");
        return;
    }
    const Clock::time_point start = Clock::now();
    auto frame = [&] {
        if (playing)
            transport.at(view, std::chrono::duration<double>(Clock::now() - start).count());
        window->processEvents();
        window->tick();
    };
    for (int i = 0; i < 30; ++i) // shown and painted once before anything is measured
        frame();

    double busy = 0.0, wall = 0.0;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        const double cpu = threadSeconds();
        for (int i = 1; i <= 60; ++i) {
            frame();
            std::this_thread::sleep_until(begin + std::chrono::microseconds(16667 * i));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        busy += threadSeconds() - cpu;
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["core_percent"] = 100.0 * busy / wall;
    state.SetLabel(playing ? "playing at 120 bpm" : "stopped, pointer still");
}
BENCHMARK(openEditor)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("playing")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
