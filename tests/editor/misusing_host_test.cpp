// A host that misuses the editor's gui extension as careless hosts do: calls before create,
// twice and out of order; bogus and vanished parents; sizes from 0 to huge; stray timer ids and
// descriptors; no X display; the X server killed while the editor shows; two editors; the
// plug-in destroyed with its editor shown. The built plok.clap through dlopen, windows of a
// private Xvfb server. Each case runs in a child process of its own under a time limit, so a
// crash, an exit from inside a library or a hang fails that case alone.
#include "engine/params.h"
#include "plok-host/blocks.h"
#include "plok-host/host.h"
#include "plok-host/plugin_library.h"
#include "ui/virtual_display.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xlib.h>

namespace plok {
namespace {

using namespace std::chrono_literals;
using host::Host;
using host::PluginInstance;
using host::PluginLibrary;
using Size = std::pair<std::uint32_t, std::uint32_t>;

constexpr std::uint32_t kHuge = std::numeric_limits<std::uint32_t>::max();
constexpr Size kSmallest{500, 340}; // half the editor's size

// One plug-in instance with its own host, and the calls a host's main loop makes.
class Editor {
  public:
    explicit Editor(const PluginLibrary& library) {
        std::string error;
        plugin = PluginInstance::create(library, host, "", error);
        if (!plugin) ADD_FAILURE() << error;
    }

    const clap_plugin_t* p() const { return plugin->plugin(); }
    const clap_plugin_gui_t& gui() const { return *plugin->gui(); }

    bool create() { return gui().create(p(), CLAP_WINDOW_API_X11, false); }
    void destroy() { gui().destroy(p()); }
    bool setParent(unsigned long window) {
        clap_window_t parent{};
        parent.api = CLAP_WINDOW_API_X11;
        parent.x11 = window;
        return gui().set_parent(p(), &parent);
    }
    bool setSize(Size size) { return gui().set_size(p(), size.first, size.second); }
    Size size() {
        Size size{0, 0};
        if (!gui().get_size(p(), &size.first, &size.second)) return {0, 0};
        return size;
    }
    std::pair<bool, Size> adjust(Size size) {
        const bool taken = gui().adjust_size(p(), &size.first, &size.second);
        return {taken, size};
    }

    // One pass of a host's main loop: every timer, then every watched descriptor with input.
    // The lists are copied first: a callback may unregister.
    void serve() {
        plugin->fireTimers();
        const std::vector<host::WatchedFd> watched = host.watchedFds();
        for (const host::WatchedFd& w : watched) {
            pollfd ready{w.fd, POLLIN, 0};
            if (poll(&ready, 1, 0) > 0) plugin->onFd(w.fd, CLAP_POSIX_FD_READ);
        }
    }
    void serveFor(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            serve();
            std::this_thread::sleep_for(5ms);
        }
    }

    // Nothing registered, nothing misused.
    void expectClean() {
        EXPECT_TRUE(host.timers().empty());
        EXPECT_TRUE(host.watchedFds().empty());
        for (const std::string& violation : host.violations)
            ADD_FAILURE() << violation;
    }

    Host host;
    std::unique_ptr<PluginInstance> plugin;
};

// The host's own connection and windows, as a DAW makes them to hold editors.
class HostWindows {
  public:
    HostWindows() : x(XOpenDisplay(nullptr)) { EXPECT_NE(x, nullptr) << "no X display"; }

    ::Window make() {
        const ::Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1250, 900, 0, 0, 0);
        XMapWindow(x, w);
        XSync(x, False);
        return w;
    }
    std::vector<::Window> childrenOf(::Window parent) {
        ::Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<::Window> result;
        if (!XQueryTree(x, parent, &root, &up, &children, &count)) return result;
        result.assign(children, children + count);
        if (children) XFree(children);
        return result;
    }
    ::Window childOf(::Window parent) {
        const std::vector<::Window> children = childrenOf(parent);
        return children.empty() ? 0 : children[0];
    }
    bool viewable(::Window w) {
        XWindowAttributes a{};
        return w != 0 && XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable;
    }
    // Serves the editors until the condition holds, at most for five seconds.
    bool serveUntil(std::vector<Editor*> editors, const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (Editor* e : editors)
                e->serve();
            XSync(x, False);
            if (condition()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    Display* x;
};

std::unique_ptr<PluginLibrary> openLibrary() {
    std::string error;
    auto library = PluginLibrary::open(PLOK_CLAP, error);
    EXPECT_NE(library, nullptr) << error;
    return library;
}

// ---- the cases, each run in a child process ----

void callsBeforeCreate() {
    auto library = openLibrary();
    Editor e(*library);
    HostWindows windows;
    const ::Window parent = windows.make();
    std::uint32_t w = 1000, h = 680;
    clap_gui_resize_hints_t hints{};
    EXPECT_FALSE(e.gui().get_size(e.p(), &w, &h));
    EXPECT_FALSE(e.gui().adjust_size(e.p(), &w, &h));
    EXPECT_FALSE(e.gui().get_resize_hints(e.p(), &hints));
    EXPECT_FALSE(e.setSize({1000, 680}));
    EXPECT_FALSE(e.setParent(parent));
    EXPECT_FALSE(e.gui().show(e.p()));
    EXPECT_FALSE(e.gui().hide(e.p()));
    e.destroy();
    EXPECT_TRUE(windows.childrenOf(parent).empty());
    e.expectClean();
}

void callsTwiceAndOutOfOrder() {
    auto library = openLibrary();
    Editor e(*library);
    HostWindows windows;
    const ::Window first = windows.make(), second = windows.make();
    for (int round = 0; round < 2; ++round) { // the second after a destroy
        ASSERT_TRUE(e.create());
        ASSERT_TRUE(e.create()) << "keeps the editor it has";
        EXPECT_TRUE(e.host.timers().empty());
        EXPECT_EQ(e.host.watchedFds().size(), 3u); // X connection, frame timer, wake
        // Shown, hidden and sized before it has a parent: it takes the size with it.
        EXPECT_TRUE(e.gui().show(e.p()));
        EXPECT_TRUE(e.gui().hide(e.p()));
        EXPECT_TRUE(e.setSize({800, 544}));
        ASSERT_TRUE(e.setParent(first));
        ASSERT_TRUE(e.setParent(first)) << "the same parent again";
        EXPECT_EQ(windows.childrenOf(first).size(), 1u);
        // Moved to another parent: it leaves the first.
        ASSERT_TRUE(e.setParent(second));
        EXPECT_TRUE(windows.serveUntil({&e}, [&] {
            XWindowAttributes a{};
            const ::Window editor = windows.childOf(second);
            return windows.viewable(editor) && XGetWindowAttributes(windows.x, editor, &a) &&
                   a.width == 800 && a.height == 544;
        }));
        EXPECT_TRUE(windows.childrenOf(first).empty());
        EXPECT_TRUE(e.gui().show(e.p()));
        EXPECT_TRUE(e.gui().show(e.p()));
        e.destroy();
        e.destroy();
        XSync(windows.x, False);
        EXPECT_TRUE(windows.childrenOf(second).empty());
        EXPECT_FALSE(e.gui().show(e.p()));
        e.expectClean();
    }
}

// A parent that names no window, window 0 (the editor has no window of its own), and a parent
// that the host destroys while the editor shows; the host goes on calling, then gives a new one.
void bogusAndVanishedParents() {
    auto library = openLibrary();
    Editor e(*library);
    HostWindows windows;
    const std::size_t topLevels = windows.childrenOf(DefaultRootWindow(windows.x)).size();
    ASSERT_TRUE(e.create());
    EXPECT_FALSE(e.setParent(0x7FFFFFF0));
    EXPECT_FALSE(e.setParent(0));
    XSync(windows.x, False);
    EXPECT_EQ(windows.childrenOf(DefaultRootWindow(windows.x)).size(), topLevels)
        << "no window of its own";

    const ::Window parent = windows.make();
    ASSERT_TRUE(e.setParent(parent));
    ASSERT_TRUE(
        windows.serveUntil({&e}, [&] { return windows.viewable(windows.childOf(parent)); }));
    XDestroyWindow(windows.x, parent);
    XSync(windows.x, False);
    EXPECT_TRUE(e.setSize({900, 612}));
    e.gui().hide(e.p());
    e.gui().show(e.p());
    e.serveFor(200ms);
    EXPECT_FALSE(e.setParent(parent)) << "gone";
    const ::Window next = windows.make();
    ASSERT_TRUE(e.setParent(next));
    EXPECT_TRUE(windows.serveUntil({&e}, [&] { return windows.viewable(windows.childOf(next)); }));
    e.destroy();
    e.expectClean();
}

// Every size set_size takes is kept exactly; every other one is refused and changes nothing.
// Nothing is larger than the screen (1280 x 1024 here). adjust_size always answers a size that
// set_size takes, in the editor's aspect ratio.
void sizesAndAdjustments() {
    auto library = openLibrary();
    Editor e(*library);
    HostWindows windows;
    const Size screen{std::uint32_t(DisplayWidth(windows.x, 0)),
                      std::uint32_t(DisplayHeight(windows.x, 0))};
    ASSERT_EQ(screen, (Size{1280, 1024}));
    const Size largest{1280, 870}; // in the editor's aspect ratio
    ASSERT_TRUE(e.create());
    ASSERT_TRUE(e.setParent(windows.make()));
    e.serve();

    const struct {
        Size size;
        bool taken;
    } sets[] = {
        {{0, 0}, false},         {{0, 680}, false},    {{1000, 0}, false},
        {{1, 1}, false},         {{499, 340}, false},  {{100000, 100000}, false},
        {{kHuge, kHuge}, false}, {{1281, 870}, false}, {{1000, 1025}, false},
        {kSmallest, true},       {{1200, 700}, true},  {largest, true},
        {{1000, 1024}, true},    {{1000, 680}, true},
    };
    for (const auto& c : sets) {
        const Size before = e.size();
        EXPECT_EQ(e.setSize(c.size), c.taken) << c.size.first << " x " << c.size.second;
        EXPECT_EQ(e.size(), c.taken ? c.size : before) << c.size.first << " x " << c.size.second;
        e.serve(); // a frame at that size
    }

    const Size proposals[] = {{0, 0},         {1, 1},           {1, kHuge},     {kHuge, 1},
                              {kHuge, kHuge}, {100000, 100000}, {48187, 32767}, {9000, 100},
                              {1000, 680},    {1300, 884}};
    for (const Size& proposal : proposals) {
        const auto [taken, adjusted] = e.adjust(proposal);
        const std::string what =
            std::to_string(proposal.first) + " x " + std::to_string(proposal.second);
        EXPECT_TRUE(taken) << what;
        EXPECT_GE(adjusted.first, kSmallest.first) << what;
        EXPECT_LE(adjusted.first, screen.first) << what;
        EXPECT_LE(adjusted.second, screen.second) << what;
        EXPECT_NEAR(double(adjusted.first) / adjusted.second, 1000.0 / 680.0, 0.003) << what;
        ASSERT_TRUE(e.setSize(adjusted)) << what;
        EXPECT_EQ(e.size(), adjusted) << what;
    }
    e.serve();
    e.destroy();
    e.expectClean();
}

// Timer ids and descriptors that are not the editor's, before, while and after it exists.
void strayTimersAndDescriptors() {
    auto library = openLibrary();
    Editor e(*library);
    HostWindows windows;
    const auto stray = [&](int editorFd) {
        for (const clap_id id : {clap_id(0), clap_id(12345), CLAP_INVALID_ID})
            e.plugin->onTimer(id);
        for (const int fd : {-1, 0, 999, editorFd})
            for (const clap_posix_fd_flags_t flags :
                 {CLAP_POSIX_FD_READ, CLAP_POSIX_FD_WRITE, CLAP_POSIX_FD_ERROR})
                e.plugin->onFd(fd, flags);
    };
    stray(-1);
    ASSERT_TRUE(e.create());
    ASSERT_EQ(e.host.watchedFds().size(), 3u);
    const int fd = e.host.watchedFds()[0].fd;
    ASSERT_TRUE(e.setParent(windows.make()));
    stray(fd);
    e.serve();
    e.destroy();
    stray(fd);
    e.expectClean();
}

// Without a display the editor is refused with one log line that says which display and why.
void noDisplay() {
    const struct {
        const char* display; // null: unset
        const char* says;
    } cases[] = {
        {nullptr, "DISPLAY is not set"},
        {"", "DISPLAY is not set"},
        {":64999", "no X server answers at the X display \":64999\""},
        {"no display", "\"no display\" is no display name"},
    };
    auto library = openLibrary();
    for (const auto& c : cases) {
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        Editor e(*library);
        EXPECT_FALSE(e.create());
        ASSERT_EQ(e.host.logs.size(), 1u);
        EXPECT_NE(e.host.logs[0].message.find(c.says), std::string::npos) << e.host.logs[0].message;
        EXPECT_EQ(e.size(), (Size{0, 0}));
        e.expectClean();
    }
}

// Xlib's own answer to a broken connection ends the process: the editor lets the connection go
// instead, unregisters, logs one line, and the plug-in plays on.
void serverKilledWhileShown() {
    auto server = std::make_unique<test::VirtualDisplay>();
    ASSERT_FALSE(server->name().empty()) << "Xvfb could not start";
    XSetIOErrorHandler(nullptr); // Xlib's default, which ends the process
    auto library = openLibrary();
    Editor e(*library);
    // The host's own connection dies with the server; the child never uses it again.
    HostWindows windows;
    ASSERT_TRUE(e.create());
    const ::Window parent = windows.make();
    ASSERT_TRUE(e.setParent(parent));
    ASSERT_TRUE(
        windows.serveUntil({&e}, [&] { return windows.viewable(windows.childOf(parent)); }));
    const int fd = e.host.watchedFds()[0].fd;

    server.reset(); // kills Xvfb and waits for it
    e.serveFor(300ms);
    EXPECT_TRUE(e.host.timers().empty());
    EXPECT_EQ(e.host.watchedFds().size(), 1u) << "the plug-in's own wake descriptor alone";
    ASSERT_EQ(e.host.logs.size(), 1u);
    EXPECT_NE(e.host.logs[0].message.find("lost its connection"), std::string::npos)
        << e.host.logs[0].message;

    // The host goes on calling as if nothing happened.
    e.plugin->onFd(fd, CLAP_POSIX_FD_READ);
    EXPECT_TRUE(e.setSize({900, 612}));
    EXPECT_FALSE(e.setParent(parent));
    e.gui().hide(e.p());
    e.gui().show(e.p());
    EXPECT_EQ(e.host.logs.size(), 1u);

    ASSERT_TRUE(e.plugin->activate(48000, 512));
    int notes = 0;
    for (std::int64_t at = 0; at < 48000; at += 512) {
        host::InputEvents in;
        if (at == 0) host::addHoldEvent(in, 60, true, 0); // the rudiment plays while held
        host::OutputEvents out;
        EXPECT_EQ(e.plugin->process(512, nullptr, in, out), CLAP_PROCESS_CONTINUE);
        for (std::uint32_t i = 0; i < out.size(); ++i)
            notes += out.get(i)->type == CLAP_EVENT_NOTE_ON;
    }
    EXPECT_GT(notes, 0) << "still playing";
    e.plugin->deactivate();
    e.destroy();
    e.plugin.reset();
    e.expectClean();
}

void twoEditors() {
    auto library = openLibrary();
    Editor a(*library), b(*library);
    HostWindows windows;
    const ::Window parentA = windows.make(), parentB = windows.make();
    ASSERT_TRUE(a.create());
    ASSERT_TRUE(b.create());
    EXPECT_NE(a.host.watchedFds()[0].fd, b.host.watchedFds()[0].fd) << "a connection each";
    ASSERT_TRUE(a.setParent(parentA));
    ASSERT_TRUE(b.setParent(parentB));
    ASSERT_TRUE(windows.serveUntil({&a, &b}, [&] {
        return windows.viewable(windows.childOf(parentA)) &&
               windows.viewable(windows.childOf(parentB));
    }));
    // One closes; the other goes on and answers its host.
    a.destroy();
    EXPECT_TRUE(windows.serveUntil({&b}, [&] { return windows.childOf(parentA) == 0; }));
    EXPECT_TRUE(b.setSize({800, 544}));
    EXPECT_TRUE(windows.serveUntil({&b}, [&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(windows.x, windows.childOf(parentB), &attributes) &&
               attributes.width == 800;
    }));
    b.destroy();
    a.expectClean();
    b.expectClean();
}

void pluginDestroyedWithTheEditorShown() {
    auto library = openLibrary();
    Editor e(*library);
    HostWindows windows;
    const ::Window parent = windows.make();
    ASSERT_TRUE(e.create());
    ASSERT_TRUE(e.setParent(parent));
    ASSERT_TRUE(
        windows.serveUntil({&e}, [&] { return windows.viewable(windows.childOf(parent)); }));
    e.plugin.reset(); // destroy, without gui destroy
    XSync(windows.x, False);
    EXPECT_TRUE(windows.childrenOf(parent).empty());
    e.expectClean();
}

// ---- the runner ----

struct Case {
    const char* name;
    void (*run)();
};

const Case kCases[] = {
    {"CallsBeforeCreate", callsBeforeCreate},
    {"CallsTwiceAndOutOfOrder", callsTwiceAndOutOfOrder},
    {"BogusAndVanishedParents", bogusAndVanishedParents},
    {"SizesAndAdjustments", sizesAndAdjustments},
    {"StrayTimersAndDescriptors", strayTimersAndDescriptors},
    {"NoDisplay", noDisplay},
    {"ServerKilledWhileShown", serverKilledWhileShown},
    {"TwoEditors", twoEditors},
    {"PluginDestroyedWithTheEditorShown", pluginDestroyedWithTheEditorShown},
};

// The case's name in test names and messages.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

constexpr auto kTimeLimit = 30s;

class MisusingHost : public ::testing::TestWithParam<Case> {
  protected:
    // One server for the suite, and one connection held open all along: Xvfb resets when its
    // last client leaves, and a case connecting during that reset would find no server.
    static void SetUpTestSuite() {
        server = new test::VirtualDisplay;
        if (!server->name().empty()) keepAlive = XOpenDisplay(server->name().c_str());
    }
    static void TearDownTestSuite() {
        if (keepAlive) XCloseDisplay(keepAlive);
        keepAlive = nullptr;
        delete server;
        server = nullptr;
    }

    static inline test::VirtualDisplay* server = nullptr;
    static inline Display* keepAlive = nullptr;
};

// Runs the case in a child that reports on a pipe once it has come to its end; its failures
// are printed by the child itself. A child that never reports ended early (a crash, or a
// library that ended the process), and one still running at the time limit hangs.
TEST_P(MisusingHost, SurvivesInAChildOfItsOwn) {
    if (server->name().empty() || !keepAlive) GTEST_SKIP() << "Xvfb could not start";
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        GetParam().run();
        const char outcome = ::testing::Test::HasFailure() ? 'F' : 'P';
        std::fflush(nullptr);
        _exit(write(report[1], &outcome, 1) == 1 ? 0 : 1);
    }
    close(report[1]);

    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    int status = 0;
    bool ended = false;
    while (!(ended = waitpid(child, &status, WNOHANG) == child) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    char outcome = 0;
    const bool reported = read(report[0], &outcome, 1) == 1;
    close(report[0]);

    ASSERT_TRUE(ended) << "hung: killed after " << kTimeLimit.count() << " s";
    if (WIFSIGNALED(status)) FAIL() << "crashed: signal " << WTERMSIG(status);
    ASSERT_TRUE(reported) << "ended early with exit status " << WEXITSTATUS(status);
    EXPECT_EQ(outcome, 'P') << "failed: see the child's messages above";
}

INSTANTIATE_TEST_SUITE_P(Cases, MisusingHost, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace plok
