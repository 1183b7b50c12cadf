// The start of a drag out of the editor: render the heaviest export (64 loops of 256 slots of
// 12 strokes, buzzes of 12 bounces, both humanisations), encode it, write it into the drag
// folder, and start the XDND session up to its first messages to the host window under the
// pointer. Must stay under 100 ms. Runs on a private Xvfb server.
#include "../tests/ui/virtual_display.h"
#include "dragout/drag_source.h"
#include "engine/export_files.h"
#include "engine/params.h"
#include "engine/render.h"
#include "engine/smf.h"
#include "ui/window.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace plok;

void dragStartHeaviest(benchmark::State& state) {
    test::VirtualDisplay server;
    if (server.name().empty()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("plok-drag-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);

    // The host's window, which takes drops, holds the editor: the pointer is over both.
    Display* host = XOpenDisplay(server.name().c_str());
    const ::Window hostWindow =
        XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 800, 600, 0, 0, 0);
    const long version = 5;
    XChangeProperty(host, hostWindow, XInternAtom(host, "XdndAware", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
    XMapWindow(host, hostWindow);
    XSync(host, False);
    ui::Window editor;
    editor.setWindowDimensions(400, 272);
    editor.show(hostWindow);

    const auto params = std::make_unique<Params>();
    applyParam(*params, kParamBuzzBounces, 12);
    applyParam(*params, kParamHumanVel, 30);
    applyParam(*params, kParamHumanTime, 20);
    applyParam(*params, kParamExportLoops, 64);
    std::string text;
    for (int i = 0; i < kMaxSlots; ++i)
        text += ">rlrlrlrR~+L~+K~+@~+R~ ";
    Settings settings = params->settings();
    settings.blend = 0;
    settings.textA = text.c_str();

    std::size_t bytesWritten = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto source = std::make_unique<DragSource>(editor);
        state.ResumeTiming();

        const double bpm = 120;
        Timing timing;
        Keys keys;
        fillTimingAndKeys(*params, bpm, timing, keys);
        const ExportShape shape = exportShape(*params, bpm);
        const auto bytes =
            toSmf(render(settings, timing, keys, shape.loops), shape.gate, shape.channel, bpm);
        const auto file = writeDragFile(fileStem(settings) + ".mid", bytes);
        if (file.empty() || !source->dragFileOut(file.string(), [](bool) {})) {
            state.SkipWithError("the drag did not start");
            break;
        }
        XSync(editor.display(), False); // the first messages have reached the server
        bytesWritten = bytes.size();

        state.PauseTiming();
        source.reset(); // leaves the host window and lets the pointer go
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytesWritten);
    editor.close();
    XCloseDisplay(host);
    std::filesystem::remove_all(folder);
}
BENCHMARK(dragStartHeaviest)->Unit(benchmark::kMillisecond);

} // namespace
