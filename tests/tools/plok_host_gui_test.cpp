// plok-host --gui under a private Xvfb server, as a user runs it: ended by a signal as by
// closing its window, the sizes its window hints, the keys --log-keys names, the calls the
// plug-in costs the host's main thread at rest, and the soak's editor cycles with the X server's
// count of resources they rest on.
#include "background_process.h"
#include "plok-host/x_resources.h"
#include "support/process.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "ui/x_server_test.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace plok::test {
namespace {

namespace fs = std::filesystem;

class PlokHostGui : public XServerTest {
  protected:
    // plok-host --gui with args, once its window is there (window() is 0 when it never came).
    std::unique_ptr<BackgroundProcess> start(std::vector<std::string> args,
                                             std::initializer_list<int> ignored = {}) {
        args.insert(args.begin(), {PLOK_HOST, PLOK_CLAP, "--gui"});
        auto host = std::make_unique<BackgroundProcess>(args, ignored);
        window_ = 0;
        EXPECT_TRUE(
            waitFor([&] { return (window_ = windowNamed("PLOK in plok-host")) != 0; }, 10.0))
            << host->errorOutput();
        return host;
    }

    // A key press that reaches plok-host's window itself, as one the editor passed on.
    void pressOnHostWindow(KeySym symbol, unsigned modifiers) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.display = x;
        event.xkey.window = window_;
        event.xkey.root = DefaultRootWindow(x);
        event.xkey.state = modifiers;
        event.xkey.keycode = XKeysymToKeycode(x, symbol);
        event.xkey.same_screen = True;
        XSendEvent(x, window_, False, KeyPressMask, &event);
        XFlush(x);
    }

    fs::path statePath() const { return folder_ / "state"; }

    ::Window window_ = 0;
    TempFolder temp_{"plok-host-gui"};
    const fs::path& folder_ = temp_.path();
};

// SIGTERM from a session manager, Ctrl-C, and SIGINT to a plok-host that a script started with
// & (which starts with SIGINT ignored): each ends the run as closing the window does, with the
// state saved and status 0.
TEST_F(PlokHostGui, ASignalEndsTheRunAsClosingTheWindowDoes) {
    const std::vector<std::string> settings = {"--set", "Seed=9", "--set", "Swing=0.25"};
    std::vector<std::string> offline = {PLOK_HOST, PLOK_CLAP, "--beats", "0", "--save-state", "-"};
    offline.insert(offline.end(), settings.begin(), settings.end());
    const std::string expected = runProcess(offline).out;
    ASSERT_NE(expected, "");

    const struct {
        int signal;
        std::initializer_list<int> ignoredAtStart;
    } cases[] = {{SIGTERM, {}}, {SIGINT, {}}, {SIGINT, {SIGINT}}, {SIGTERM, {SIGINT, SIGTERM}}};
    for (const auto& [signal, ignored] : cases) {
        fs::remove(statePath());
        std::vector<std::string> args = {"--save-state", statePath().string()};
        args.insert(args.end(), settings.begin(), settings.end());
        const auto host = start(args, ignored);
        host->signal(signal);
        const std::string what = std::string(strsignal(signal)) +
                                 (ignored.size() ? ", started with signals ignored" : "");
        EXPECT_EQ(host->wait(std::chrono::seconds(10)), 0) << what << "\n" << host->errorOutput();
        EXPECT_EQ(readFile(statePath()), expected) << what;
        EXPECT_EQ(host->errorOutput(), "") << what;
    }
}

// The window manager learns the editor's smallest and largest size as well as its aspect, so a
// user cannot drag the window below the size the editor draws. On a 1280 x 1024 screen the
// largest is the screen's width in the editor's aspect; the smallest is half the editor's
// 1000 x 680.
TEST_F(PlokHostGui, TheWindowHintsTheEditorsSmallestAndLargestSize) {
    const auto host = start({});
    ASSERT_NE(window_, 0u);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x, window_, &hints, &supplied));
    ASSERT_TRUE(hints.flags & PMinSize);
    ASSERT_TRUE(hints.flags & PMaxSize);
    ASSERT_TRUE(hints.flags & PAspect);
    EXPECT_EQ(hints.min_width, 500);
    EXPECT_EQ(hints.min_height, 340);
    EXPECT_EQ(hints.max_width, 1280);
    EXPECT_EQ(hints.max_height, 870);
    EXPECT_EQ(hints.min_aspect.x * 680, hints.min_aspect.y * 1000);
    host->signal(SIGTERM);
    EXPECT_EQ(host->wait(std::chrono::seconds(10)), 0) << host->errorOutput();
}

// --log-keys names the modifiers held with a key, as a person would say it.
TEST_F(PlokHostGui, LoggedKeysNameTheirModifiers) {
    const auto host = start({"--log-keys"});
    ASSERT_NE(window_, 0u);
    pressOnHostWindow(XK_z, ControlMask);
    pressOnHostWindow(XK_z, ControlMask | ShiftMask);
    pressOnHostWindow(XK_space, 0);
    pressOnHostWindow(XK_F5, Mod1Mask);
    EXPECT_TRUE(waitFor([&] { return host->errorOutput().find("F5") != std::string::npos; }, 10.0));
    host->signal(SIGTERM);
    EXPECT_EQ(host->wait(std::chrono::seconds(10)), 0);
    EXPECT_EQ(host->errorOutput(), "plok-host: key Ctrl+z\n"
                                   "plok-host: key Ctrl+Shift+z\n"
                                   "plok-host: key space\n"
                                   "plok-host: key Alt+F5\n");
}

// With the transport stopped and the pointer still, PLOK causes no call on the host's main
// thread, its editor open or never opened. Two seconds after a settling second show it for
// good: the plug-in registers no host timer at all, and its descriptors become ready only on an
// event (the editor's frame timer stops half a second after its last painted frame), so
// nothing armed is left to fire later. Playing, the editor's frames call about 60 times a
// second: the count counts.
TEST_F(PlokHostGui, AtRestThePlugInCausesNoCallOnTheHostsMainThread) {
    const struct {
        std::vector<std::string> args;
        bool calls;
    } cases[] = {
        {{"--no-transport"}, false},
        {{"--no-transport", "--no-editor"}, false},
        {{"--no-transport", "--no-callback"}, false},
        {{}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {PLOK_HOST,
                                         PLOK_CLAP,
                                         "--gui",
                                         "--set",
                                         "Trigger=Transport",
                                         "--seconds",
                                         "3",
                                         "--count-calls-after",
                                         "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult run = runProcess(args);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        if (c.calls) {
            EXPECT_EQ(run.out.find("main-thread calls after 1 s: 0 "), std::string::npos)
                << run.out;
            EXPECT_NE(run.out.find("on_fd"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out, "main-thread calls after 1 s: 0 (on_timer 0, on_fd 0, "
                               "on_main_thread 0)\n")
                << args.back();
        }
    }
}

// The soak's editor cycles, while the plug-in plays with a parameter swept every block and a
// program change every beat: after each, plok-host finds its descriptors and the X server's
// resources back where they were.
TEST_F(PlokHostGui, EditorCyclesLeaveNothingBehind) {
    const ProcessResult run =
        runProcess({PLOK_HOST, PLOK_CLAP, "--gui", "--seconds", "1", "--set", "Trigger=Transport",
                    "--sweep", "Amount", "--programs", "4@1", "--editor-cycles", "20"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out.rfind("editor cycles: 20, each back to ", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

// What the cycles' check rests on: the server's count sees a pixmap and a connection come and
// go.
TEST_F(PlokHostGui, TheXResourceCountSeesWhatClientsHold) {
    host::XResourceCounter counter;
    const auto before = counter.count();
    ASSERT_TRUE(before);
    const Pixmap pixmap = XCreatePixmap(x, DefaultRootWindow(x), 8, 8, 24);
    XSync(x, False);
    const auto holding = counter.count();
    ASSERT_TRUE(holding);
    EXPECT_EQ(holding->resources, before->resources + 1);
    EXPECT_EQ(holding->clients, before->clients);

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XSync(other, False);
    const auto connected = counter.count();
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->clients, before->clients + 1);
    XCloseDisplay(other);
    XFreePixmap(x, pixmap);
    XSync(x, False);
    // The server notices the closed connection when it next reads from it.
    EXPECT_TRUE(waitFor([&] {
        const auto now = counter.count();
        return now && now->clients == before->clients && now->resources == before->resources;
    }));
}

} // namespace
} // namespace plok::test
