/*
 * Drives a private Xvfb server for UI tests: SetUp opens the test's own Xlib connection and
 * requires XTest, the helpers create and inspect windows, and each user action fakes events
 * through XTest and calls XSync before returning. All waiting goes through the virtual pump(), so
 * waitFor and pumpFor serve whatever a derived fixture's override does. The connection x is used
 * by every helper and is valid only between SetUp and TearDown.
 */
#include "x_server_test.h"

#include <chrono>
#include <thread>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plok::test {

using Clock = std::chrono::steady_clock;

void XServerTest::SetUp() {
    // An empty name means the virtual display did not come up, so the test is skipped instead of
    // failed.
    if (server.name().empty()) GTEST_SKIP() << "Xvfb could not start (install xvfb)";
    x = XOpenDisplay(server.name().c_str());
    ASSERT_NE(x, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // The returned codes are ignored; only the presence of XTest matters, since every user action
    // depends on it.
    ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));
}

void XServerTest::TearDown() {
    // x stays null when SetUp skipped or could not connect, so closing is guarded.
    if (x) XCloseDisplay(x);
    x = nullptr;
}

void XServerTest::pump() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool XServerTest::waitFor(const std::function<bool()>& condition, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    // The condition is asked before any pumping, so one that already holds costs only the final
    // pump.
    bool met = condition();
    while (!met && Clock::now() < deadline) {
        pump();
        met = condition();
    }
    // One extra round serves what the last round started, whether the condition held or time ran
    // out.
    pump();
    return met;
}

void XServerTest::pumpFor(int milliseconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < until)
        pump();
}

unsigned long XServerTest::makeWindow(int left, int top, int width, int height) {
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), left, top, unsigned(width),
                                              unsigned(height), 0, 0, 0);
    XMapWindow(x, window);
    // XSync waits until the server has handled the create and map requests, so the returned id can
    // be queried at once.
    XSync(x, False);
    return window;
}

bool XServerTest::isViewable(unsigned long window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
}

unsigned long XServerTest::inputFocus() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus;
}

unsigned long XServerTest::windowNamed(const std::string& title) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

void XServerTest::pointerTo(int rootX, int rootY) {
    XTestFakeMotionEvent(x, DefaultScreen(x), rootX, rootY, CurrentTime);
    XSync(x, False);
}

void XServerTest::pointerTo(unsigned long window, int wx, int wy) {
    int rootX = 0, rootY = 0;
    Window child = None;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), wx, wy, &rootX, &rootY, &child);
    pointerTo(rootX, rootY);
}

void XServerTest::button(unsigned number, bool press) {
    XTestFakeButtonEvent(x, number, press, CurrentTime);
    XSync(x, False);
}

void XServerTest::click(unsigned number) {
    button(number, true);
    button(number, false);
}

void XServerTest::key(unsigned long symbol, bool control) {
    const KeyCode code = XKeysymToKeycode(x, symbol);
    int perCode = 0;
    KeySym* mapping = XGetKeyboardMapping(x, code, 1, &perCode);
    // Shift is added when the key's first keysym differs from the wanted one; for XK_A, the
    // keycode found is the one whose first keysym is XK_a, so Shift is pressed.
    const bool shift = perCode > 0 && mapping[0] != symbol;
    XFree(mapping);
    const KeyCode shiftCode = XKeysymToKeycode(x, XK_Shift_L);
    const KeyCode controlCode = XKeysymToKeycode(x, XK_Control_L);
    // Modifiers go down before the key and come up after it, in reverse order.
    if (control) XTestFakeKeyEvent(x, controlCode, True, CurrentTime);
    if (shift) XTestFakeKeyEvent(x, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(x, shiftCode, False, CurrentTime);
    if (control) XTestFakeKeyEvent(x, controlCode, False, CurrentTime);
    XSync(x, False);
}

} // namespace plok::test
