#include "plok-host/gui.h"

#include "plok-host/blocks.h"
#include "plok-host/editor_cycles.h"
#include "plok-host/main_loop.h"
#include "plok-host/signal_pipe.h"

#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plok::host {
namespace {

// process, block after block, each when its time has come.
class AudioThread {
  public:
    AudioThread(const LiveOptions& options, PluginInstance& instance)
        : options_(options), instance_(instance) {}
    ~AudioThread() { stop(); }

    // paramCount: what the main thread learnt of the plug-in, for the checks of each block.
    void start(std::uint32_t paramCount) {
        paramCount_ = paramCount;
        thread_ = std::thread([this] { run(); });
    }
    // Waits for the block in progress. The problems found are the caller's afterwards.
    void stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    Problems& problems() { return problems_; }

  private:
    void run() {
        const Clock::time_point begin = Clock::now();
        std::int64_t sample = 0;
        OutputEvents out;
        InputEvents in;
        in.reserve(4); // a block's events, added without allocating
        while (running_) {
            in.clear();
            if (sample == 0 && options_.holdKey >= 0) addHoldEvent(in, options_.holdKey, true, 0);
            if (options_.soak.sweep)
                addSweepEvent(in, *options_.soak.sweep, sample / options_.block);
            if (options_.soak.programs)
                addProgramChange(in, *options_.soak.programs, options_.start, options_.bpm,
                                 options_.rate, sample, options_.block);
            const clap_event_transport_t transport =
                transportAt(options_.start, options_.bpm, options_.rate, sample);
            out.clear();
            if (instance_.process(options_.block, options_.transport ? &transport : nullptr, in,
                                  out) == CLAP_PROCESS_ERROR)
                problems_.push_back("process failed at sample " + std::to_string(sample));
            checkBlockOutput(out, options_.block, paramCount_, problems_);
            sample += options_.block;
            std::this_thread::sleep_until(
                begin + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(double(sample) / options_.rate)));
        }
    }

    const LiveOptions& options_;
    PluginInstance& instance_;
    std::uint32_t paramCount_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{true};
    Problems problems_;
};

// The sizes a window manager may give the editor's window, as the plug-in states them: the
// aspect from its resize hints, and the smallest and largest size it adjusts any size to.
XSizeHints editorSizes(const clap_plugin_t* plugin, const clap_plugin_gui_t& gui,
                       const clap_gui_resize_hints_t& hints) {
    XSizeHints x11{};
    std::uint32_t minWidth = 1, minHeight = 1;
    std::uint32_t maxWidth = std::numeric_limits<std::int32_t>::max(), maxHeight = maxWidth;
    if (gui.adjust_size(plugin, &minWidth, &minHeight) &&
        gui.adjust_size(plugin, &maxWidth, &maxHeight)) {
        x11.flags |= PMinSize | PMaxSize;
        x11.min_width = int(minWidth);
        x11.min_height = int(minHeight);
        x11.max_width = int(maxWidth);
        x11.max_height = int(maxHeight);
    }
    if (hints.preserve_aspect_ratio && hints.aspect_ratio_width && hints.aspect_ratio_height) {
        x11.flags |= PAspect;
        x11.min_aspect.x = x11.max_aspect.x = int(hints.aspect_ratio_width);
        x11.min_aspect.y = x11.max_aspect.y = int(hints.aspect_ratio_height);
    }
    return x11;
}

// A key press as a person names it: the modifiers held, then the key's own name ("Ctrl+z",
// "Ctrl+Shift+z"). The keysym is that of the unshifted key, so Shift is named rather than shown
// through the symbol.
std::string keyName(const XKeyEvent& key) {
    const char* symbol = XKeysymToString(XLookupKeysym(const_cast<XKeyEvent*>(&key), 0));
    std::string name;
    const std::pair<unsigned, const char*> modifiers[] = {
        {ControlMask, "Ctrl+"}, {Mod1Mask, "Alt+"}, {ShiftMask, "Shift+"}, {Mod4Mask, "Super+"}};
    for (const auto& [mask, prefix] : modifiers)
        if (key.state & mask) name += prefix;
    return name + (symbol ? symbol : "unknown");
}

// plok-host's own top-level window, which holds the editor.
class HostWindow {
  public:
    HostWindow(Display* display, bool logKeys) : display_(display), logKeys_(logKeys) {}
    ~HostWindow() {
        if (window_) XDestroyWindow(display_, window_);
        XSync(display_, False);
    }

    void create(std::uint32_t width, std::uint32_t height, XSizeHints* sizes) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width, height, 0,
                                      0, BlackPixel(display_, DefaultScreen(display_)));
        XSelectInput(display_, window_, StructureNotifyMask | KeyPressMask);
        deleteAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &deleteAtom_, 1);
        XStoreName(display_, window_, "PLOK in plok-host");
        if (sizes) XSetWMNormalHints(display_, window_, sizes);
    }

    void map() {
        XMapWindow(display_, window_);
        XFlush(display_);
    }

    ::Window id() const { return window_; }

    // Handles the window's events: true while it stays open. A new size goes to resized.
    template <typename Resized>
    bool handleEvents(Resized&& resized) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.xany.window != window_) continue;
            if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == deleteAtom_)
                return false;
            if (event.type == DestroyNotify) {
                window_ = 0;
                return false;
            }
            if (event.type == ConfigureNotify)
                resized(std::uint32_t(event.xconfigure.width),
                        std::uint32_t(event.xconfigure.height));
            if (event.type == KeyPress && logKeys_)
                std::fprintf(stderr, "plok-host: key %s\n", keyName(event.xkey).c_str());
        }
        return true;
    }

    // The window's pixels at (0, 0, width, height) as a PNG file. False when they cannot be
    // read, such as when part of them lies off the screen.
    bool savePng(const std::string& path, std::uint32_t width, std::uint32_t height) const {
        XSync(display_, False);
        XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XImage* shot = XGetImage(display_, window_, 0, 0, width, height, AllPlanes, ZPixmap);
        XSetErrorHandler(previous);
        if (!shot) return false;
        cairo_surface_t* image =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(height));
        unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                reinterpret_cast<std::uint32_t*>(data + y * std::size_t(stride))[x] =
                    std::uint32_t(XGetPixel(shot, int(x), int(y)) & 0xFFFFFF);
        XDestroyImage(shot);
        cairo_surface_mark_dirty(image);
        const bool written =
            cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(image);
        return written;
    }

  private:
    Display* display_;
    bool logKeys_;
    ::Window window_ = 0;
    Atom deleteAtom_ = 0;
};

int fail(const char* message) {
    std::fprintf(stderr, "plok-host: %s\n", message);
    return 1;
}

} // namespace

struct EditorWindow::State {
    Display* display = nullptr;
    PluginInstance* instance = nullptr;
    std::unique_ptr<HostWindow> window;
    bool created = false; // the plug-in's editor
    bool resizable = false;
    std::uint32_t width = 1000, height = 680;

    ~State() {
        if (created) instance->gui()->destroy(instance->plugin()); // before its parent goes
        window.reset();
        if (display) XCloseDisplay(display);
    }

    // The user resized the window: the editor takes the nearest size it allows.
    void resized(std::uint32_t w, std::uint32_t h) {
        if (!resizable || (w == width && h == height)) return;
        const clap_plugin_t* plugin = instance->plugin();
        std::uint32_t aw = w, ah = h;
        if (instance->gui()->adjust_size(plugin, &aw, &ah) &&
            instance->gui()->set_size(plugin, aw, ah)) {
            width = aw;
            height = ah;
        }
    }
};

EditorWindow::EditorWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
EditorWindow::~EditorWindow() = default;

std::unique_ptr<EditorWindow> EditorWindow::open(PluginInstance& instance, std::string& error,
                                                 bool logKeys) {
    const clap_plugin_t* plugin = instance.plugin();
    const clap_plugin_gui_t* gui = instance.gui();
    if (!gui) return error = "the plug-in has no editor", nullptr;
    if (!gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false))
        return error = "the plug-in's editor cannot be embedded in an X11 window", nullptr;
    auto state = std::make_unique<State>();
    state->instance = &instance;
    state->display = XOpenDisplay(nullptr);
    if (!state->display) return error = "--gui needs an X display (is DISPLAY set?)", nullptr;
    if (!gui->create(plugin, CLAP_WINDOW_API_X11, false))
        return error = "the plug-in could not open its editor", nullptr;
    state->created = true;

    gui->get_size(plugin, &state->width, &state->height);
    clap_gui_resize_hints_t hints{};
    state->resizable = gui->can_resize(plugin) && gui->get_resize_hints(plugin, &hints);
    XSizeHints sizes = editorSizes(plugin, *gui, hints);
    state->window = std::make_unique<HostWindow>(state->display, logKeys);
    state->window->create(state->width, state->height, state->resizable ? &sizes : nullptr);
    clap_window_t parent{};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = state->window->id();
    if (!gui->set_parent(plugin, &parent)) return error = "the plug-in refused the window", nullptr;
    gui->show(plugin);
    state->window->map();
    return std::unique_ptr<EditorWindow>(new EditorWindow(std::move(state)));
}

int EditorWindow::fd() const {
    return ConnectionNumber(state_->display);
}

bool EditorWindow::handleEvents() {
    return state_->window->handleEvents(
        [this](std::uint32_t w, std::uint32_t h) { state_->resized(w, h); });
}

bool EditorWindow::hasWindow() const {
    return state_->window->id() != 0;
}

bool EditorWindow::saveScreenshot(const std::string& path) const {
    return state_->window->savePng(path, state_->width, state_->height);
}

namespace {

Clock::time_point after(Clock::time_point start, double seconds) {
    return start +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void printCalls(double after, const MainThreadCalls& calls) {
    std::printf("main-thread calls after %g s: %lld (on_timer %lld, on_fd %lld, on_main_thread "
                "%lld)\n",
                after, static_cast<long long>(calls.total()), static_cast<long long>(calls.onTimer),
                static_cast<long long>(calls.onFd), static_cast<long long>(calls.onMainThread));
}

} // namespace

int runLive(const LiveOptions& options, PluginInstance& instance, Host& host, Problems& problems) {
    SignalPipe signals; // SIGINT and SIGTERM end the run as closing the window does
    if (!signals.open()) return fail("cannot make a pipe for the signals");
    std::string error;
    std::unique_ptr<EditorWindow> editor;
    if (options.editor) {
        editor = EditorWindow::open(instance, error, options.logKeys);
        if (!editor) return fail(error.c_str());
    }
    if (!instance.activate(options.rate, options.block)) return fail("activate failed");

    AudioThread audio(options, instance);
    audio.start(instance.params() ? instance.params()->count(instance.plugin()) : 0);
    MainLoop loop(host, instance);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = after(start, options.seconds);
    const bool counting = options.countCallsAfter >= 0.0;
    const Clock::time_point countFrom = after(start, options.countCallsAfter);
    MainThreadCalls before;
    bool counted = false; // before holds the calls made until countFrom
    while (options.seconds <= 0.0 || Clock::now() < end) {
        if (editor && !editor->handleEvents()) break;
        if (counting && !counted && Clock::now() >= countFrom) {
            before = instance.mainThreadCalls();
            counted = true;
        }
        pollfd own[] = {{signals.readFd(), POLLIN, 0}, {editor ? editor->fd() : -1, POLLIN, 0}};
        const Clock::duration untilCount =
            counting && !counted ? countFrom - Clock::now() : std::chrono::milliseconds(100);
        loop.runOnce(own, std::clamp<Clock::duration>(untilCount, Clock::duration::zero(),
                                                      std::chrono::milliseconds(100)));
        if ((own[0].revents & POLLIN) && signals.takeSignal()) break;
    }
    if (counting) {
        MainThreadCalls calls = instance.mainThreadCalls();
        if (counted) {
            calls.onTimer -= before.onTimer;
            calls.onFd -= before.onFd;
            calls.onMainThread -= before.onMainThread;
        } else {
            calls = {};
        }
        printCalls(options.countCallsAfter, calls);
    }
    int status = 0;
    if (!options.screenshot.empty() && editor && editor->hasWindow() &&
        !editor->saveScreenshot(options.screenshot))
        status = fail("cannot save the screenshot");
    const bool timeUp = options.seconds > 0.0 && Clock::now() >= end;
    if (options.soak.editorCycles > 0 && timeUp) {
        editor.reset();
        if (!runEditorCycles(options.soak.editorCycles, instance, loop, signals, problems))
            status = 1;
    }
    audio.stop();
    problems.insert(problems.end(), audio.problems().begin(), audio.problems().end());
    instance.deactivate();
    return status;
}

} // namespace plok::host
