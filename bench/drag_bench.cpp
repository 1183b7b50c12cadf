// Dragging out of the editor, on a private Xvfb server with the button held through XTest:
//  - the start of a drag: render the heaviest export (64 loops of 256 slots of 12 strokes,
//    buzzes of 12 bounces, both humanisations), encode it, write it into the drag folder, start
//    the drag's thread and connection, up to its first messages reaching the host window under
//    the pointer. Must stay under 100 ms.
//  - the drop onto a target on the bench's own thread that, as Qt does, asks for the data while
//    handling the drop and waits for it: from the button's release to the data in the target's
//    hands. Must stay under 20 ms.
#include "../tests/editor/drop_target.h"
#include "../tests/ui/virtual_display.h"
#include "dragout/drag_source.h"
#include "engine/export.h"
#include "engine/notation.h"
#include "engine/params.h"
#include "engine/render.h"
#include "engine/smf.h"
#include "files/export_files.h"
#include "ui/window.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace plok;
using Clock = std::chrono::steady_clock;

// The server, a private drag folder, and the button held through XTest on a connection of the
// bench's own.
class DragScene {
  public:
    DragScene() {
        if (server_.name().empty()) return;
        folder_ = std::filesystem::temp_directory_path() /
                  ("plok-drag-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
        x = XOpenDisplay(server_.name().c_str());
    }
    ~DragScene() {
        if (x) XCloseDisplay(x);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    bool ready() const { return x != nullptr; }
    const std::string& name() const { return server_.name(); }

    void pointerTo(int rootX, int rootY) {
        XTestFakeMotionEvent(x, DefaultScreen(x), rootX, rootY, CurrentTime);
        XSync(x, False);
    }
    void button(bool press) {
        XTestFakeButtonEvent(x, 1, press, CurrentTime);
        XSync(x, False);
    }

    Display* x = nullptr;

  private:
    test::VirtualDisplay server_;
    std::filesystem::path folder_;
};

// Waits for the drag's end, so that the next one may start.
void awaitEnd(dragout::DragSource& source) {
    while (source.takeEnd() == dragout::DragEnd::kNone)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Whether the host's connection has received an XdndPosition (without waiting).
bool positionArrived(Display* host) {
    const Atom position = XInternAtom(host, "XdndPosition", False);
    bool arrived = false;
    while (XPending(host) > 0) {
        XEvent event;
        XNextEvent(host, &event);
        if (event.type == ClientMessage && Atom(event.xclient.message_type) == position)
            arrived = true;
    }
    return arrived;
}

void dragStartHeaviest(benchmark::State& state) {
    DragScene scene;
    if (!scene.ready()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    // The host's window, which takes drops, holds the editor: the pointer is over both.
    Display* host = XOpenDisplay(nullptr);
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
    scene.pointerTo(100, 100);

    const auto params = std::make_unique<Params>();
    applyParam(*params, kParamBuzzBounces, 12);
    applyParam(*params, kParamHumanVel, 30);
    applyParam(*params, kParamHumanTime, 20);
    applyParam(*params, kParamExportLoops, 64);
    std::string text;
    for (int i = 0; i < kMaxSlots; ++i)
        text += ">rlrlrlrR~+L~+K~+@~+R~ ";
    static Pattern heaviest;
    ParseError error;
    parse(text.c_str(), heaviest, error);
    Settings settings = params->settings();
    settings.blend = 0;
    settings.customA = &heaviest;

    dragout::DragSource source;
    std::size_t bytesWritten = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.button(true);
        state.ResumeTiming();

        const double bpm = 120;
        Timing timing;
        Keys keys;
        fillTimingAndKeys(*params, bpm, timing, keys);
        const ExportShape shape = exportShape(*params, bpm);
        const auto bytes =
            toSmf(render(settings, timing, keys, shape.loops), shape.gate, shape.channel, bpm);
        const auto file = files::writeDragFile(fileStem(settings) + ".mid", bytes);
        editor.releasePointer();
        if (file.empty() || !source.start(editor.displayName(), file.string())) {
            state.SkipWithError("the drag did not start");
            break;
        }
        while (!positionArrived(host))
            std::this_thread::yield();
        bytesWritten = bytes.size();

        state.PauseTiming();
        source.cancel(); // leaves the host window and lets the pointer go
        awaitEnd(source);
        scene.button(false);
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytesWritten);
    editor.close();
    XCloseDisplay(host);
}
BENCHMARK(dragStartHeaviest)->Unit(benchmark::kMillisecond);

void releaseToDataOfAWaitingTarget(benchmark::State& state) {
    DragScene scene;
    if (!scene.ready()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    const std::filesystem::path file = files::writeDragFile("bench.mid", {'M', 'T', 'h', 'd'});
    dragout::DragSource source;
    for (auto _ : state) {
        test::DropTarget target(100, 100, 300, 300, test::DropTarget::Answer::kAcceptBlocking);
        scene.pointerTo(50, 50);
        scene.button(true);
        if (!source.start(scene.name(), file.string())) {
            state.SkipWithError("the drag did not start");
            break;
        }
        for (int step = 1; step <= 4; ++step) { // moves in over the target, which answers
            scene.pointerTo(50 + 50 * step, 50 + 50 * step);
            const auto until = Clock::now() + std::chrono::milliseconds(10);
            while (Clock::now() < until)
                target.pump();
        }
        const auto released = Clock::now();
        scene.button(false);
        while (!target.finished && !target.fetchTimedOut &&
               Clock::now() - released < target.kFetchTimeout)
            target.pump();
        awaitEnd(source);
        if (!target.finished) {
            state.SkipWithError("the target did not get the data");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(target.droppedDataAt - released).count());
    }
}
BENCHMARK(releaseToDataOfAWaitingTarget)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
