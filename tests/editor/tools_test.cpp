// plok-shot and plok-host --gui run as a user runs them: the offscreen picture, the editor in
// plok-host's window under Xvfb, and the two compared.
#include "support/process.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "ui/x_server_test.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace plok {
namespace {

namespace fs = std::filesystem;
using test::runProcess;

// A PNG file's pixels, RGB.
struct Png {
    explicit Png(const fs::path& path)
        : surface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(surface); }
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    std::uint32_t rgb(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_t* surface;
};

int differentPixels(const Png& a, const Png& b) {
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += a.rgb(x, y) != b.rgb(x, y);
    return different;
}

test::ProcessResult shot(std::vector<std::string> args) {
    args.insert(args.begin(), PLOK_SHOT);
    return runProcess(args);
}

class Tools : public ::testing::Test {
  protected:
    test::TempFolder scratch{"plok-tools-test"};
    const fs::path& folder = scratch.path();
};

TEST_F(Tools, PlokShotDrawsTheEditorAtAnyWidthWithTheHeightAt068) {
    for (auto [width, height] : {std::pair{1000, 680}, {733, 498}, {2000, 1360}}) {
        const fs::path out = folder / "shot.png";
        const auto result = shot({out, "--width", std::to_string(width), "--page", "advanced"});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        const Png png(out);
        ASSERT_TRUE(png.ok());
        EXPECT_EQ(png.width(), width);
        EXPECT_EQ(png.height(), height);
        EXPECT_EQ(png.rgb(width / 2, height - 2), 0x13120Fu) << "the face's background";
    }
}

TEST_F(Tools, PlokShotRefusesBadUsageWithStatus2) {
    const std::string out = folder / "bad.png";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--page", "play"}, // no output file
        {out, "--page", "mixer"},
        {out, "--width", "0"},
        {out, "--width", "wide"},
        {out, "--hover-blend", "9"},
        {out, "--browser", "c"},
        {out, "--playing", "soon"},
        {out, "--set", "Nope=1"},
        {out, "--set", "Blend=Sideways"},
        {out, "--page", "advanced", "--browser", "a"},
        {out, "--presets", "--browser", "a"},
        {out, "--width"},
        {out, "extra"},
    };
    for (const auto& args : cases) {
        const auto result = shot(args);
        EXPECT_EQ(result.exitStatus, 2) << testing::PrintToString(args);
        EXPECT_FALSE(result.err.empty());
        EXPECT_FALSE(fs::exists(out));
    }
}

// The options that change the picture do change it; an own rudiment shows on its card, a preset
// in the header's bar.
TEST_F(Tools, PlokShotShowsTheHoveredBlendTheBrowsersAndThePlayhead) {
    const fs::path plain = folder / "plain.png";
    ASSERT_EQ(shot({plain, "--set", "Blend=Chain"}).exitStatus, 0);
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--hover-blend", "4"},
                                                    {"--browser", "b"},
                                                    {"--presets"},
                                                    {"--preset", "Jazz/Brush Waltz"},
                                                    {"--playing", "1.5"},
                                                    {"--text-a", ">R L R R K"}}) {
        const fs::path out = folder / "changed.png";
        std::vector<std::string> args = {out, "--set", "Blend=Chain"};
        args.insert(args.end(), options.begin(), options.end());
        ASSERT_EQ(shot(args).exitStatus, 0);
        EXPECT_GT(differentPixels(Png(plain), Png(out)), 100) << options[0];
    }
}

// A host that never answers request_callback: the plug-in's own timer serves the export.
TEST_F(Tools, PlokHostWithoutCallbacksStillExports) {
    setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
    const auto ran = runProcess(
        {PLOK_HOST, PLOK_CLAP, "--no-callback", "--set", "Export MIDI=1", "--beats", "4"});
    unsetenv("PLOK_EXPORT_DIR");
    ASSERT_EQ(ran.exitStatus, 0) << ran.err;
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".mid") written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_GT(fs::file_size(written[0]), 22u) << "a header and a track with notes";
}

// plok-host --gui under a private X server, with the pointer out of its window's way.
class LiveHost : public test::XServerTest {
  protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pointerTo(1270, 1010);
    }

    // plok-host runs in a process of its own: the test only waits.
    void pump() override { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

    // plok-host started with argv, running on while the test drives its window; its standard
    // error goes into errors, when given.
    pid_t spawn(std::vector<std::string> argv, const fs::path& errors = {}) {
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errors.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // A click without movement at (wx, wy) of the window.
    void clickAt(::Window window, int wx, int wy) {
        pointerTo(window, wx, wy);
        click();
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the editor takes the focus
    }

    // A key typed by the user, with a moment for the editor to take it.
    void press(KeySym symbol, bool control = false) {
        key(symbol, control);
        pump();
    }

    // As a user closes the window with its title bar's button.
    void closeWindow(::Window window) {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
        XSendEvent(x, window, False, NoEventMask, &close);
        XSync(x, False);
    }

    // Whether pid ended on its own with status 0 (it is killed after the wait otherwise).
    bool endsCleanly(pid_t pid) {
        int status = -1;
        const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10.0);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    test::TempFolder scratch{"plok-tools-test"};
    const fs::path& folder = scratch.path();
};

TEST_F(LiveHost, AScreenshotOfTheHostedEditorEqualsPlokShotOfTheSameSettings) {
    const std::vector<std::string> settings = {"--set",      "Blend=Chop", "--set",
                                               "Mutate=30%", "--set",      "Rudiment A=Flam Tap"};
    const fs::path hosted = folder / "hosted.png", offscreen = folder / "offscreen.png";
    std::vector<std::string> host = {PLOK_HOST, PLOK_CLAP,      "--gui", "--seconds",
                                     "0.7",     "--screenshot", hosted};
    host.insert(host.end(), settings.begin(), settings.end());
    const auto ran = runProcess(host);
    ASSERT_EQ(ran.exitStatus, 0) << ran.err;
    std::vector<std::string> args = {offscreen};
    args.insert(args.end(), settings.begin(), settings.end());
    ASSERT_EQ(shot(args).exitStatus, 0);

    const Png a(hosted), b(offscreen);
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    EXPECT_EQ(differentPixels(a, b), 0);
}

TEST_F(LiveHost, TheWindowFollowsItsUsersResizingAndClosingItEndsTheRun) {
    const fs::path screenshot = folder / "resized.png";
    std::vector<std::string> argv = {PLOK_HOST, PLOK_CLAP,      "--gui",   "--hold",
                                     "38",      "--screenshot", screenshot};
    const pid_t pid = spawn(argv);

    ::Window window = 0;
    EXPECT_TRUE(waitFor([&] { return (window = windowNamed("PLOK in plok-host")) != 0; }, 10.0));
    if (window) {
        XResizeWindow(x, window, 1100, 748); // as a user drags its corner
        XSync(x, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        closeWindow(window);
    }
    ASSERT_TRUE(endsCleanly(pid)) << "closing the window ends plok-host";
    const Png png(screenshot);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 1100);
    EXPECT_EQ(png.height(), 748);
    EXPECT_EQ(png.rgb(550, 745), 0x13120Fu) << "the editor fills the window it was given";
}

// A user types an own rudiment on card A of plok-host's editor: click its notation line,
// Ctrl+A, the text, one step up on the stepper, more text, Enter; the saved state holds it with
// the steps per beat the stepper showed.
TEST_F(LiveHost, ATypedNotationIsKeptInTheSavedState) {
    const fs::path state = folder / "typed.state";
    std::vector<std::string> argv = {PLOK_HOST, PLOK_CLAP, "--gui", "--save-state", state};
    const pid_t pid = spawn(argv);

    ::Window window = 0;
    EXPECT_TRUE(waitFor([&] { return (window = windowNamed("PLOK in plok-host")) != 0; }, 10.0));
    if (window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // mapped and painted
        clickAt(window, 102, 128);
        press(XK_a, true);
        for (const char c : std::string(">R L R R K"))
            press(c == ' ' ? XK_space : c == '>' ? XK_greater : KeySym(c));
        // One more step per beat: the stepper counts for the text being typed, which keeps
        // the keyboard.
        clickAt(window, 16 + 476 - 120, 66 + 16);
        press(XK_space);
        press(XK_L);
        press(XK_Return);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        closeWindow(window);
    }
    ASSERT_TRUE(endsCleanly(pid));
    const std::string saved = test::readFile(state);
    EXPECT_NE(saved.find("\ncustom a 5 >R L R R K L\n"), std::string::npos) << saved;
}

// The preset bar's next arrow loads the first preset, which the saved state names; reopened
// from that state, the hosted editor shows it as plok-shot draws the same state.
TEST_F(LiveHost, APresetChosenInTheEditorSurvivesSaveAndReopenWithItsName) {
    const fs::path state = folder / "preset.state";
    const pid_t pid = spawn({PLOK_HOST, PLOK_CLAP, "--gui", "--save-state", state});
    ::Window window = 0;
    EXPECT_TRUE(waitFor([&] { return (window = windowNamed("PLOK in plok-host")) != 0; }, 10.0));
    if (window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // mapped and painted
        clickAt(window, 290 + 390 - 13, 16 + 13);
        closeWindow(window);
    }
    ASSERT_TRUE(endsCleanly(pid));
    EXPECT_NE(test::readFile(state).find("\npreset Marching/Basel Reveille\n"), std::string::npos)
        << test::readFile(state);
    pointerTo(1279, 1023); // off the next window, so no arrow is hovered in its picture

    const fs::path hosted = folder / "hosted.png", offscreen = folder / "offscreen.png";
    const auto ran = runProcess({PLOK_HOST, PLOK_CLAP, "--gui", "--state", state, "--seconds",
                                 "0.7", "--screenshot", hosted});
    ASSERT_EQ(ran.exitStatus, 0) << ran.err;
    ASSERT_EQ(shot({offscreen, "--state", state}).exitStatus, 0);
    const Png a(hosted), b(offscreen);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(differentPixels(a, b), 0);
}

// A click (no movement) on the Mutate knob gives it the focus; Right three times sets Mutate to
// 3 %, which the saved state holds (as 0.03 is written). The space bar, which no knob uses,
// reaches plok-host's own window, as a host's play shortcut would.
TEST_F(LiveHost, TheKeyboardSetsAKnobAndTheSpaceBarReachesTheHost) {
    const fs::path state = folder / "keys.state", errors = folder / "keys.err";
    const pid_t pid =
        spawn({PLOK_HOST, PLOK_CLAP, "--gui", "--log-keys", "--save-state", state}, errors);

    ::Window window = 0;
    EXPECT_TRUE(waitFor([&] { return (window = windowNamed("PLOK in plok-host")) != 0; }, 10.0));
    if (window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // mapped and painted
        clickAt(window, 368, 564);
        for (int i = 0; i < 3; ++i)
            press(XK_Right);
        press(XK_space);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        closeWindow(window);
    }
    ASSERT_TRUE(endsCleanly(pid)) << test::readFile(errors);
    const std::string saved = test::readFile(state);
    EXPECT_NE(saved.find("\n6 0.029999999999999999\n"), std::string::npos) << saved;
    const std::string logged = test::readFile(errors);
    EXPECT_NE(logged.find("plok-host: key space\n"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("plok-host: key Right"), std::string::npos)
        << "a key the knob used went on as well";
}

} // namespace
} // namespace plok
