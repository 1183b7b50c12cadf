#include "gui.h"

#include "blocks.h"

#include <cairo.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plok::host {
namespace {

using Clock = std::chrono::steady_clock;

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
        while (running_) {
            InputEvents in;
            if (sample == 0 && options_.holdKey >= 0) addHoldEvent(in, options_.holdKey, true, 0);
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

// When each of the plug-in's timers is next due, following the host's list as it changes.
class TimerSchedule {
  public:
    explicit TimerSchedule(const Host& host) : host_(host) {}

    // Calls every timer that is due, then returns how long until the next one.
    Clock::duration fireDue(PluginInstance& instance) {
        follow();
        const Clock::time_point now = Clock::now();
        for (auto& [id, due] : due_) {
            if (due > now) continue;
            due = now + periodOf(id);
            instance.onTimer(id);
        }
        follow(); // a timer's callback may have changed the list
        Clock::duration wait = std::chrono::milliseconds(100);
        for (const auto& [id, due] : due_)
            wait = std::min(wait, std::max(Clock::duration::zero(), due - Clock::now()));
        return wait;
    }

  private:
    Clock::duration periodOf(clap_id id) const {
        for (const Timer& timer : host_.timers())
            if (timer.id == id) return std::chrono::milliseconds(timer.periodMs);
        return std::chrono::milliseconds(100);
    }

    void follow() {
        std::map<clap_id, Clock::time_point> current;
        for (const Timer& timer : host_.timers()) {
            const auto known = due_.find(timer.id);
            current[timer.id] = known != due_.end()
                                    ? known->second
                                    : Clock::now() + std::chrono::milliseconds(timer.periodMs);
        }
        due_ = std::move(current);
    }

    const Host& host_;
    std::map<clap_id, Clock::time_point> due_;
};

// plok-host's own top-level window, which holds the editor.
class HostWindow {
  public:
    explicit HostWindow(Display* display) : display_(display) {}
    ~HostWindow() {
        if (window_) XDestroyWindow(display_, window_);
        XSync(display_, False);
    }

    void create(std::uint32_t width, std::uint32_t height, const clap_gui_resize_hints_t* hints) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width, height, 0,
                                      0, BlackPixel(display_, DefaultScreen(display_)));
        XSelectInput(display_, window_, StructureNotifyMask);
        deleteAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &deleteAtom_, 1);
        XStoreName(display_, window_, "PLOK in plok-host");
        if (hints && hints->preserve_aspect_ratio && hints->aspect_ratio_width &&
            hints->aspect_ratio_height) {
            XSizeHints size{};
            size.flags = PAspect;
            size.min_aspect.x = size.max_aspect.x = int(hints->aspect_ratio_width);
            size.min_aspect.y = size.max_aspect.y = int(hints->aspect_ratio_height);
            XSetWMNormalHints(display_, window_, &size);
        }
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
    ::Window window_ = 0;
    Atom deleteAtom_ = 0;
};

int fail(const char* message) {
    std::fprintf(stderr, "plok-host: %s\n", message);
    return 1;
}

// Polls the host window's connection and every descriptor the plug-in watches, for at most
// wait, and passes on what became ready.
void waitForInput(Display* display, const Host& host, PluginInstance& instance,
                  Clock::duration wait) {
    std::vector<pollfd> fds{{ConnectionNumber(display), POLLIN, 0}};
    for (const WatchedFd& watched : host.watchedFds()) {
        short events = 0;
        if (watched.flags & CLAP_POSIX_FD_READ) events |= POLLIN;
        if (watched.flags & CLAP_POSIX_FD_WRITE) events |= POLLOUT;
        fds.push_back({watched.fd, events, 0});
    }
    // Rounded up: a wait under a millisecond must not become a poll that returns at once, or
    // the loop spins until the timer is due.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    if (poll(fds.data(), fds.size(), int(ms)) <= 0) return;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        clap_posix_fd_flags_t flags = 0;
        if (fds[i].revents & POLLIN) flags |= CLAP_POSIX_FD_READ;
        if (fds[i].revents & POLLOUT) flags |= CLAP_POSIX_FD_WRITE;
        if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= CLAP_POSIX_FD_ERROR;
        if (flags) instance.onFd(fds[i].fd, flags);
    }
}

} // namespace

int runLive(const LiveOptions& options, PluginInstance& instance, Host& host, Problems& problems) {
    const clap_plugin_t* plugin = instance.plugin();
    const clap_plugin_gui_t* gui = instance.gui();
    if (!gui) return fail("the plug-in has no editor");
    if (!gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false))
        return fail("the plug-in's editor cannot be embedded in an X11 window");
    Display* display = XOpenDisplay(nullptr);
    if (!display) return fail("--gui needs an X display (is DISPLAY set?)");

    if (!gui->create(plugin, CLAP_WINDOW_API_X11, false)) {
        XCloseDisplay(display);
        return fail("the plug-in could not open its editor");
    }

    int status = 0;
    {
        HostWindow window(display);
        std::uint32_t width = 1000, height = 680;
        gui->get_size(plugin, &width, &height);
        clap_gui_resize_hints_t hints{};
        const bool resizable = gui->can_resize(plugin) && gui->get_resize_hints(plugin, &hints);
        window.create(width, height, resizable ? &hints : nullptr);
        clap_window_t parent{};
        parent.api = CLAP_WINDOW_API_X11;
        parent.x11 = window.id();
        if (!gui->set_parent(plugin, &parent)) status = fail("the plug-in refused the window");
        gui->show(plugin);
        window.map();

        AudioThread audio(options, instance);
        if (status == 0 && !instance.activate(options.rate, options.block))
            status = fail("activate failed");
        if (status == 0) audio.start(instance.params() ? instance.params()->count(plugin) : 0);
        // The user resized the window: the editor takes the nearest size it allows.
        auto resized = [&](std::uint32_t w, std::uint32_t h) {
            if (!resizable || (w == width && h == height)) return;
            std::uint32_t aw = w, ah = h;
            if (gui->adjust_size(plugin, &aw, &ah) && gui->set_size(plugin, aw, ah)) {
                width = aw;
                height = ah;
            }
        };
        TimerSchedule timers(host);
        const Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(options.seconds));
        OutputEvents out;
        while (status == 0 && (options.seconds <= 0.0 || Clock::now() < end)) {
            const Clock::duration wait = timers.fireDue(instance);
            out.clear();
            instance.serveMainThread(out);
            if (!window.handleEvents(resized)) break;
            waitForInput(display, host, instance, wait);
        }
        if (!options.screenshot.empty() && window.id() &&
            !window.savePng(options.screenshot, width, height))
            status = fail("cannot save the screenshot");
        audio.stop();
        problems.insert(problems.end(), audio.problems().begin(), audio.problems().end());
        instance.deactivate();
        gui->destroy(plugin); // before its parent window goes
    }
    XCloseDisplay(display);
    return status;
}

} // namespace plok::host
