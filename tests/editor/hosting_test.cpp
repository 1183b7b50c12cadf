// The editor hosted as a DAW hosts it: the built plok.clap loaded through dlopen, its gui
// extension called with windows of a private Xvfb server, the host's timers and descriptors
// served by the test as a host's main loop serves them.
#include "editor/look/palette.h"
#include "engine/params.h"
#include "plok-host/blocks.h"
#include "plok-host/host.h"
#include "plok-host/plugin_library.h"
#include "support/temp_folder.h"
#include "ui/virtual_display.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace plok {
namespace {

std::uint32_t pixelOf(Display* x, ::Window w, int px, int py);

namespace fs = std::filesystem;

using host::Host;
using host::HostConfig;
using host::PluginInstance;
using host::PluginLibrary;

// One plug-in instance with its own host.
struct Instance {
    explicit Instance(const PluginLibrary& library, HostConfig config = {}) : host(config) {
        std::string error;
        plugin = PluginInstance::create(library, host, "", error);
        if (!plugin) ADD_FAILURE() << error;
    }
    ~Instance() { plugin.reset(); }

    const clap_plugin_t* p() const { return plugin->plugin(); }
    const clap_plugin_gui_t& gui() const { return *plugin->gui(); }

    // One pass of a host's main loop: every timer, and every watched descriptor with input.
    void serve() {
        plugin->fireTimers();
        for (const host::WatchedFd& watched : host.watchedFds()) {
            pollfd ready{watched.fd, POLLIN, 0};
            if (poll(&ready, 1, 0) > 0) plugin->onFd(watched.fd, CLAP_POSIX_FD_READ);
        }
    }

    bool setParent(::Window window) {
        clap_window_t parent{};
        parent.api = CLAP_WINDOW_API_X11;
        parent.x11 = window;
        return gui().set_parent(p(), &parent);
    }

    // The watched descriptor of the kind given ("eventfd", "timerfd"), -1 when there is none.
    int watched(const std::string& kind) const {
        for (const host::WatchedFd& w : host.watchedFds()) {
            char link[64] = {};
            const std::string path = "/proc/self/fd/" + std::to_string(w.fd);
            if (readlink(path.c_str(), link, sizeof link - 1) > 0 &&
                std::string(link) == "anon_inode:[" + kind + "]")
                return w.fd;
        }
        return -1;
    }

    // Whether the editor's frame timer runs: the host is called about 60 times a second.
    bool framesRun() const {
        itimerspec timing{};
        const int frames = watched("timerfd");
        return frames >= 0 && timerfd_gettime(frames, &timing) == 0 &&
               (timing.it_interval.tv_nsec > 0 || timing.it_interval.tv_sec > 0);
    }

    // Whether a watched descriptor has something for the host's main thread.
    bool anyReady() const {
        for (const host::WatchedFd& w : host.watchedFds()) {
            pollfd ready{w.fd, POLLIN, 0};
            if (poll(&ready, 1, 0) > 0) return true;
        }
        return false;
    }

    bool hasSize(std::uint32_t width, std::uint32_t height) {
        std::uint32_t w = 0, h = 0;
        return gui().get_size(p(), &w, &h) && w == width && h == height;
    }

    // Sets a parameter through the flush, as a host restoring a project does.
    void set(clap_id id, double value) {
        host::InputEvents in;
        in.add(host::paramValueEvent(id, value));
        host::OutputEvents out;
        plugin->flush(in, out);
    }

    Host host;
    std::unique_ptr<PluginInstance> plugin;
};

class Hosting : public ::testing::Test {
  protected:
    // One connection for the whole suite: Xvfb resets when its last client leaves, and a test
    // connecting during that reset would find no server.
    static void SetUpTestSuite() {
        server = new test::VirtualDisplay;
        if (!server->name().empty()) x = XOpenDisplay(server->name().c_str());
    }
    static void TearDownTestSuite() {
        if (x) XCloseDisplay(x);
        x = nullptr;
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (server->name().empty()) GTEST_SKIP() << "Xvfb could not start (install xvfb)";
        ASSERT_NE(x, nullptr);
        std::string error;
        library = PluginLibrary::open(PLOK_CLAP, error);
        ASSERT_NE(library, nullptr) << error;
    }

    void TearDown() override {
        for (::Window w : parents)
            XDestroyWindow(x, w);
        if (x) XSync(x, False);
    }

    // A window of the host's, as a DAW makes one to hold a plug-in's editor.
    ::Window makeParent(int top = 0) {
        const ::Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, top, 1250, 900, 0, 0, 0);
        XMapWindow(x, w);
        XSync(x, False);
        parents.push_back(w);
        return w;
    }

    // The editor's window inside parent, 0 when there is none.
    ::Window childOf(::Window parent) {
        ::Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, parent, &root, &up, &children, &count)) return 0;
        const ::Window child = count > 0 ? children[0] : 0;
        if (children) XFree(children);
        return child;
    }

    XWindowAttributes attributesOf(::Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(x, w, &a);
        return a;
    }

    // Serves the instances' main loops until the condition holds (at most for the time given).
    bool serveUntil(std::vector<Instance*> instances, const std::function<bool()>& condition,
                    std::chrono::milliseconds atMost = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + atMost;
        while (std::chrono::steady_clock::now() < deadline) {
            for (Instance* i : instances)
                i->serve();
            XSync(x, False);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    static inline test::VirtualDisplay* server = nullptr;
    static inline Display* x = nullptr;
    std::unique_ptr<PluginLibrary> library;
    std::vector<::Window> parents;
};

TEST_F(Hosting, TheEditorOpensEmbeddedInTheHostsWindowAndClosesCleanly) {
    Instance a(*library);
    const clap_plugin_gui_t& gui = a.gui();
    EXPECT_TRUE(gui.is_api_supported(a.p(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui.is_api_supported(a.p(), CLAP_WINDOW_API_X11, true)) << "embedded only";
    EXPECT_FALSE(gui.is_api_supported(a.p(), "wayland", false));
    EXPECT_FALSE(a.hasSize(1000, 680)) << "no size without an editor";
    EXPECT_FALSE(gui.create(a.p(), CLAP_WINDOW_API_X11, true));
    EXPECT_TRUE(a.host.watchedFds().empty());

    // The X connection, the frame timer and the plug-in's wake descriptor; no host timer.
    ASSERT_TRUE(gui.create(a.p(), CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE(a.host.timers().empty());
    EXPECT_EQ(a.host.watchedFds().size(), 3u);
    EXPECT_TRUE(gui.create(a.p(), CLAP_WINDOW_API_X11, false)) << "keeps the editor it has";
    EXPECT_TRUE(a.host.timers().empty());
    EXPECT_EQ(a.host.watchedFds().size(), 3u);
    EXPECT_GE(a.watched("timerfd"), 0);
    EXPECT_GE(a.watched("eventfd"), 0);
    EXPECT_TRUE(a.hasSize(1000, 680));
    EXPECT_TRUE(gui.can_resize(a.p()));
    clap_gui_resize_hints_t hints{};
    ASSERT_TRUE(gui.get_resize_hints(a.p(), &hints));
    EXPECT_TRUE(hints.can_resize_horizontally && hints.can_resize_vertically);
    EXPECT_TRUE(hints.preserve_aspect_ratio);
    EXPECT_EQ(hints.aspect_ratio_width, 1000u);
    EXPECT_EQ(hints.aspect_ratio_height, 680u);

    // Mapped by set_parent alone: some hosts never call show.
    const ::Window parent = makeParent();
    ASSERT_TRUE(a.setParent(parent));
    const ::Window editor = childOf(parent);
    ASSERT_NE(editor, 0u);
    EXPECT_TRUE(serveUntil({&a}, [&] { return attributesOf(editor).map_state == IsViewable; }));
    EXPECT_TRUE(gui.hide(a.p()));
    EXPECT_TRUE(serveUntil({&a}, [&] { return attributesOf(editor).map_state == IsUnmapped; }));
    EXPECT_TRUE(gui.show(a.p()));
    EXPECT_TRUE(serveUntil({&a}, [&] { return attributesOf(editor).map_state == IsViewable; }));

    std::uint32_t w = 1200, h = 700; // the width changed most: it leads
    ASSERT_TRUE(gui.adjust_size(a.p(), &w, &h));
    EXPECT_EQ(w, 1200u);
    EXPECT_EQ(h, 816u);
    ASSERT_TRUE(gui.set_size(a.p(), w, h));
    EXPECT_TRUE(a.hasSize(1200, 816));
    EXPECT_TRUE(serveUntil({&a}, [&] {
        const XWindowAttributes now = attributesOf(editor);
        return now.width == 1200 && now.height == 816;
    }));

    gui.destroy(a.p());
    EXPECT_TRUE(a.host.timers().empty());
    EXPECT_TRUE(a.host.watchedFds().empty()) << "inactive and closed, it has nothing to wake for";
    XSync(x, False);
    EXPECT_EQ(childOf(parent), 0u);
    EXPECT_FALSE(a.hasSize(1200, 816));
    EXPECT_TRUE(a.host.violations.empty()) << a.host.violations.front();
    EXPECT_TRUE(a.host.logs.empty()) << a.host.logs.front().message;
}

// The handshakes and call orders of hosts we cannot run here. Each asks for the preferred API
// and tries a scale (which the editor declines: it scales by the display's DPI); the editor is
// mapped and seen by another X client as soon as set_parent returns, with no show and nothing
// served, at the size get_size reports. Then the host ends its own way; Xlib's default error
// handler, in place here, would end the process on any X error.
TEST_F(Hosting, HostCallOrdersSeeTheEditorAtOnceAndEndCleanly) {
    enum Ending { kDestroy, kParentDestroyedFirst, kPluginDestroyedWithoutDestroy };
    struct Row {
        const char* host;
        Ending ending;
    };
    const Row rows[] = {
        {"never calls show", kDestroy},
        {"destroys its window before the editor", kParentDestroyedFirst},
        {"destroys the plug-in without gui destroy", kPluginDestroyedWithoutDestroy},
    };
    XSetErrorHandler(nullptr);
    for (const Row& row : rows) {
        Instance a(*library);
        const clap_plugin_gui_t& gui = a.gui();
        const char* api = nullptr;
        bool floating = true;
        ASSERT_TRUE(gui.get_preferred_api(a.p(), &api, &floating)) << row.host;
        ASSERT_NE(api, nullptr);
        EXPECT_STREQ(api, CLAP_WINDOW_API_X11) << row.host;
        EXPECT_FALSE(floating) << row.host;
        EXPECT_FALSE(gui.set_scale(a.p(), 2.0)) << row.host;
        ASSERT_TRUE(gui.create(a.p(), api, floating)) << row.host;
        EXPECT_FALSE(gui.set_scale(a.p(), 1.5)) << row.host;

        const ::Window parent = makeParent();
        ASSERT_TRUE(a.setParent(parent)) << row.host;
        const ::Window editor = childOf(parent);
        ASSERT_NE(editor, 0u) << row.host;
        const XWindowAttributes seen = attributesOf(editor);
        EXPECT_EQ(seen.map_state, IsViewable) << row.host;
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui.get_size(a.p(), &width, &height)) << row.host;
        EXPECT_EQ(static_cast<std::uint32_t>(seen.width), width) << row.host;
        EXPECT_EQ(static_cast<std::uint32_t>(seen.height), height) << row.host;
        serveUntil(
            {&a}, [] { return false; }, std::chrono::milliseconds(100));

        switch (row.ending) {
        case kDestroy:
            gui.destroy(a.p());
            break;
        case kParentDestroyedFirst:
            XDestroyWindow(x, parent);
            XSync(x, False);
            parents.erase(std::find(parents.begin(), parents.end(), parent));
            serveUntil(
                {&a}, [] { return false; }, std::chrono::milliseconds(200));
            gui.destroy(a.p());
            break;
        case kPluginDestroyedWithoutDestroy:
            a.plugin.reset();
            break;
        }
        XSync(x, False);
        if (row.ending != kParentDestroyedFirst) {
            EXPECT_EQ(childOf(parent), 0u) << row.host;
        }
        EXPECT_TRUE(a.host.watchedFds().empty()) << row.host;
        EXPECT_TRUE(a.host.timers().empty()) << row.host;
        EXPECT_TRUE(a.host.violations.empty()) << row.host << ": " << a.host.violations.front();
        EXPECT_TRUE(a.host.logs.empty()) << row.host << ": " << a.host.logs.front().message;
    }
}

// The editor in hosts that offer descriptors, timers, both or neither, or that refuse a
// descriptor part-way, the plug-in active as in a playing project (its wake descriptor the
// first registration). Where the host will not watch the editor's descriptors a host timer of
// about a frame drives it, and no descriptor of the editor's stays registered; with neither,
// no editor and a log line saying why. After the editor closes and the plug-in deactivates,
// nothing stays registered.
TEST_F(Hosting, EachHostProfileGetsARunningEditorOrALineSayingWhy) {
    struct Row {
        const char* host;
        HostConfig config;
        bool opens;
        bool timerDriven;
    };
    const Row rows[] = {
        {"descriptors and timers", {}, true, false},
        {"descriptors only", {.timerSupport = false}, true, false},
        {"timers only", {.posixFdSupport = false}, true, true},
        {"refuses the second descriptor", {.fdRegistrationsTaken = 1}, true, true},
        {"refuses the third descriptor", {.fdRegistrationsTaken = 2}, true, true},
        {"neither", {.timerSupport = false, .posixFdSupport = false}, false, false},
    };
    const test::TempFolder temp("plok-hosting-profiles");
    const test::ScopedEnv exports("PLOK_EXPORT_DIR", temp.path().string());
    const fs::path exported = temp.path() / "single-paradiddle_hocket_flam-tap.mid";
    for (const Row& row : rows) {
        fs::remove(exported);
        Instance a(*library, row.config);
        ASSERT_TRUE(a.plugin->activate(48000)) << row.host;
        const auto frameTimers = [&] {
            return std::count_if(a.host.timers().begin(), a.host.timers().end(),
                                 [](const host::Timer& t) { return t.periodMs <= 20; });
        };
        const std::size_t fdsBefore = a.host.watchedFds().size();
        const bool created = a.gui().create(a.p(), CLAP_WINDOW_API_X11, false);
        EXPECT_EQ(created, row.opens) << row.host;
        if (!row.opens) {
            EXPECT_FALSE(a.hasSize(1000, 680)) << row.host;
            ASSERT_EQ(a.host.logs.size(), 1u) << row.host;
            EXPECT_NE(a.host.logs[0].message.find("neither"), std::string::npos) << row.host;
        } else {
            EXPECT_EQ(frameTimers(), row.timerDriven ? 1 : 0) << row.host;
            EXPECT_EQ(a.watched("timerfd") >= 0, !row.timerDriven) << row.host;
            if (row.timerDriven) {
                EXPECT_EQ(a.host.watchedFds().size(), fdsBefore) << row.host;
            }
            const ::Window parent = makeParent();
            ASSERT_TRUE(a.setParent(parent)) << row.host;
            EXPECT_TRUE(serveUntil({&a}, [&] {
                return pixelOf(x, childOf(parent), 500, 5) == (look::kBackground & 0xFFFFFF);
            })) << row.host;
            // A click on the drag tile reaches the editor, and the export it asks for is served.
            XTestFakeMotionEvent(x, -1, 850 + 67, 162 + 40, 0);
            XTestFakeButtonEvent(x, 1, True, 0);
            XTestFakeButtonEvent(x, 1, False, 0);
            XSync(x, False);
            EXPECT_TRUE(serveUntil({&a}, [&] { return fs::exists(exported); })) << row.host;
            XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, 1270, 1010);
            // A size the host sets reaches the X window through the editor's event handling.
            ASSERT_TRUE(a.gui().set_size(a.p(), 800, 544)) << row.host;
            EXPECT_TRUE(serveUntil({&a}, [&] {
                const XWindowAttributes now = attributesOf(childOf(parent));
                return now.width == 800 && now.height == 544;
            })) << row.host;
            a.gui().destroy(a.p());
            EXPECT_EQ(frameTimers(), 0) << row.host;
            EXPECT_TRUE(a.host.logs.empty()) << row.host << ": " << a.host.logs.front().message;
        }
        a.plugin->deactivate();
        EXPECT_TRUE(a.host.timers().empty()) << row.host;
        EXPECT_TRUE(a.host.watchedFds().empty()) << row.host;
        EXPECT_TRUE(a.host.violations.empty()) << row.host << ": " << a.host.violations.front();
    }
}

// Xlib's default error handler ends the process: it is the one in place here.
TEST_F(Hosting, TheHostDestroyingItsWindowFirstDoesNotEndTheProcess) {
    XSetErrorHandler(nullptr);
    Instance a(*library);
    ASSERT_TRUE(a.gui().create(a.p(), CLAP_WINDOW_API_X11, false));
    const ::Window parent = makeParent();
    ASSERT_TRUE(a.setParent(parent));
    const ::Window editor = childOf(parent);
    ASSERT_TRUE(serveUntil({&a}, [&] { return attributesOf(editor).map_state == IsViewable; }));

    XDestroyWindow(x, parent);
    XSync(x, False);
    parents.clear();
    // Before and after the editor learns that its window is gone, the host goes on calling.
    a.gui().set_size(a.p(), 800, 544);
    a.gui().hide(a.p());
    a.gui().show(a.p());
    serveUntil(
        {&a}, [] { return false; }, std::chrono::milliseconds(300));
    a.gui().set_size(a.p(), 900, 612);
    a.gui().destroy(a.p());
    EXPECT_TRUE(a.host.watchedFds().empty());
    EXPECT_TRUE(a.host.violations.empty());
}

// As a host does after scanning its plug-ins: the library is released and loaded again, and
// the editor draws with the same libraries as before.
TEST_F(Hosting, TheLibraryLoadedAgainOpensItsEditorAgain) {
    for (int round = 0; round < 2; ++round) {
        if (round > 0) {
            std::string error;
            library.reset();
            library = PluginLibrary::open(PLOK_CLAP, error);
            ASSERT_NE(library, nullptr) << error;
        }
        Instance a(*library);
        ASSERT_TRUE(a.gui().create(a.p(), CLAP_WINDOW_API_X11, false));
        const ::Window parent = makeParent();
        ASSERT_TRUE(a.setParent(parent));
        EXPECT_TRUE(serveUntil({&a}, [&] {
            return pixelOf(x, childOf(parent), 500, 5) == (look::kBackground & 0xFFFFFF);
        }));
        a.gui().destroy(a.p());
    }
}

// The colour of one pixel of a window, as RGB.
std::uint32_t pixelOf(Display* x, ::Window w, int px, int py) {
    XImage* image = XGetImage(x, w, px, py, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const std::uint32_t rgb = std::uint32_t(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return rgb;
}

// A still editor costs the host nothing: its frame timer stops and no descriptor is ready, so
// the host's main thread never calls. X input (the pointer), a host's parameter change and a
// starting transport start the frames at once, and the change shows in the next frame.
TEST_F(Hosting, AStillEditorStopsItsFramesUntilInputOrAChange) {
    Instance a(*library);
    ASSERT_TRUE(a.plugin->activate(48000, 512));
    a.set(kParamTrigger, 1); // plays with the transport
    ASSERT_TRUE(a.gui().create(a.p(), CLAP_WINDOW_API_X11, false));
    const auto still = [&] { return !a.framesRun(); };
    const auto lively = [&] { return a.framesRun(); };
    const ::Window parent = makeParent();
    ASSERT_TRUE(a.setParent(parent));
    EXPECT_TRUE(lively());
    XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, 1270, 1010); // off the editor
    XSync(x, False);
    EXPECT_TRUE(serveUntil({&a}, still)) << "nothing to paint";
    EXPECT_FALSE(serveUntil(
        {&a}, [&] { return a.anyReady(); }, std::chrono::milliseconds(300)))
        << "at rest no descriptor calls the host";
    EXPECT_TRUE(a.host.timers().empty());

    // The pointer's events alone, before any frame: the frames start.
    XWarpPointer(x, None, childOf(parent), 0, 0, 0, 0, 500, 300);
    XSync(x, False);
    const int connection = a.host.watchedFds().at(1).fd; // after the wake descriptor
    pollfd input{connection, POLLIN, 0};
    ASSERT_GT(poll(&input, 1, 5000), 0);
    a.plugin->onFd(connection, CLAP_POSIX_FD_READ);
    EXPECT_TRUE(lively()) << "the pointer moved in";
    XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, 1270, 1010);
    XSync(x, False);
    EXPECT_TRUE(serveUntil({&a}, still));

    // As host automation does, on the audio thread: the selected blend segment turns yellow.
    const int y = 441, morph = 500; // beside its label
    constexpr std::uint32_t yellow = look::kYellow & 0xFFFFFF;
    EXPECT_NE(pixelOf(x, childOf(parent), morph, y), yellow);
    a.set(kParamBlend, 4);
    EXPECT_TRUE(a.anyReady()) << "the change wakes the host's main thread";
    a.serve();
    EXPECT_TRUE(lively()) << "a host's change";
    EXPECT_TRUE(serveUntil({&a}, [&] { return pixelOf(x, childOf(parent), morph, y) == yellow; }));
    EXPECT_TRUE(serveUntil({&a}, still));

    host::InputEvents none;
    host::OutputEvents out;
    for (std::int64_t block = 0; block < 40; ++block) {
        const clap_event_transport_t transport = host::transportAt(0.0, 120.0, 48000, block * 512);
        a.plugin->process(512, &transport, none, out);
        if (block == 0) {
            EXPECT_TRUE(a.anyReady()) << "playback starting wakes the host";
        }
        a.serve();
        ASSERT_TRUE(lively()) << "the playhead moves at every frame; block " << block;
    }
    a.plugin->process(512, nullptr, none, out); // stopped
    EXPECT_TRUE(serveUntil({&a}, still));

    a.gui().destroy(a.p());
    EXPECT_TRUE(a.host.timers().empty());
    EXPECT_EQ(a.host.watchedFds().size(), 1u) << "active: the wake descriptor stays";
    EXPECT_TRUE(a.host.violations.empty()) << a.host.violations.front();
    EXPECT_TRUE(a.host.logs.empty()) << a.host.logs.front().message;
}

TEST_F(Hosting, TwoInstancesShowTheirOwnEditorsAtOnce) {
    Instance a(*library), b(*library);
    a.set(kParamBlend, 0);
    b.set(kParamBlend, 8);
    for (Instance* i : {&a, &b})
        ASSERT_TRUE(i->gui().create(i->p(), CLAP_WINDOW_API_X11, false));
    // B's window covers A's below A's blend selector.
    const ::Window parentA = makeParent(), parentB = makeParent(500);
    ASSERT_TRUE(a.setParent(parentA));
    ASSERT_TRUE(b.setParent(parentB));
    // The selected blend segment is filled yellow: the first one in A's editor, the last in B's.
    const int y = 441, first = 100, last = 975; // beside their labels
    constexpr std::uint32_t yellow = look::kYellow & 0xFFFFFF;
    EXPECT_TRUE(serveUntil({&a, &b}, [&] {
        return pixelOf(x, childOf(parentA), first, y) == yellow &&
               pixelOf(x, childOf(parentB), last, y) == yellow;
    }));
    EXPECT_NE(pixelOf(x, childOf(parentA), last, y), yellow);
    EXPECT_NE(pixelOf(x, childOf(parentB), first, y), yellow);
    for (Instance* i : {&a, &b}) {
        i->gui().destroy(i->p());
        EXPECT_TRUE(i->host.watchedFds().empty());
    }
}

// The drag tile tells what the plug-in's export did, whether a click on the tile or the host's
// Export MIDI started it: SAVED only once the file is written, otherwise NOT SAVED on a red
// panel, with the host's log told as well.
TEST_F(Hosting, TheDragTileShowsWhatTheExportDid) {
    const test::TempFolder temp("plok-hosting-export");
    const fs::path plain = temp.path() / "plain-file";
    std::ofstream(plain) << "not a folder";
    const fs::path readOnly = temp.path() / "read-only";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    struct Case {
        const char* what;
        fs::path folder;
        bool click; // else the host sets Export MIDI
        bool writes;
    };
    const Case cases[] = {
        {"a writable folder, a click", temp.path() / "clicked", true, true},
        {"a writable folder, the host", temp.path() / "hosted", false, true},
        {"a path under a plain file, a click", plain / "sub", true, false},
        {"a path under a plain file, the host", plain / "sub", false, false},
        {"a read-only folder, a click", readOnly, true, false},
    };
    // The tile sits at (850, 162) of the editor, 1000 wide: a point of its panel beside the text,
    // and one to click.
    const int panelX = 850 + 9, panelY = 162 + 40, clickX = 850 + 67, clickY = 162 + 40;
    constexpr std::uint32_t yellow = look::kYellow & 0xFFFFFF;
    constexpr std::uint32_t red = look::kError & 0xFFFFFF;
    for (const Case& c : cases) {
        if (c.folder == readOnly && geteuid() == 0) continue; // root writes there all the same
        const test::ScopedEnv exports("PLOK_EXPORT_DIR", c.folder.string());
        Instance a(*library);
        ASSERT_TRUE(a.gui().create(a.p(), CLAP_WINDOW_API_X11, false));
        const ::Window parent = makeParent();
        ASSERT_TRUE(a.setParent(parent));
        const ::Window editor = childOf(parent);
        ASSERT_TRUE(serveUntil({&a}, [&] { return attributesOf(editor).map_state == IsViewable; }));
        if (c.click) {
            XTestFakeMotionEvent(x, -1, clickX, clickY, 0);
            XTestFakeButtonEvent(x, 1, True, 0);
            XTestFakeButtonEvent(x, 1, False, 0);
            XSync(x, False);
        } else {
            a.set(kParamExportMidi, 1);
        }
        const fs::path file = c.folder / "single-paradiddle_hocket_flam-tap.mid";
        bool savedBeforeWritten = false;
        const bool shown = serveUntil({&a}, [&] {
            const std::uint32_t panel = pixelOf(x, editor, panelX, panelY);
            savedBeforeWritten = savedBeforeWritten || (panel == yellow && !fs::exists(file));
            return panel == (c.writes ? yellow : red);
        });
        EXPECT_TRUE(shown) << c.what;
        EXPECT_FALSE(savedBeforeWritten) << c.what;
        EXPECT_EQ(fs::exists(file), c.writes) << c.what;
        ASSERT_EQ(a.host.logs.size(), c.writes ? 0u : 1u) << c.what;
        if (!c.writes) {
            EXPECT_EQ(a.host.logs[0].message.rfind("cannot write the MIDI export", 0), 0u);
        }
        EXPECT_EQ(a.plugin->paramValue(kParamExportMidi), 0) << c.what;
        a.gui().destroy(a.p());
        XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, 1270, 1010); // off the editor
    }
}

} // namespace
} // namespace plok
