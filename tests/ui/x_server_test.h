// The fixture of the tests that run on a real X server: a private Xvfb server, the test's own
// connection to it, and a user at it through XTest (the pointer, the button, the keys), with
// the waiting for what the program under test does in between.
//
// A test derives from it, calls XServerTest::SetUp() first and returns when that skipped
// (no Xvfb) or failed, and overrides pump() with what the host's loop would serve on the test's
// thread (the window's tick, say).
// Declared without Xlib's header, whose macros (None, Bool) clash with the test framework's.
#pragma once

#include "virtual_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct _XDisplay;

namespace plok::test {

class XServerTest : public ::testing::Test {
  protected:
    // Skips the test without Xvfb; fails without a connection or the XTest extension.
    void SetUp() override;
    // Closes the test's connection.
    void TearDown() override;

    // One round of the test's loop; by default a short sleep.
    virtual void pump();
    // Pumps until the condition holds or seconds pass, then once more (so that what the last
    // round started is served too). Whether it held; it is asked once after each round only, so
    // a condition that takes something (a child's exit status) may.
    bool waitFor(const std::function<bool()>& condition, double seconds = 5.0);
    void pumpFor(int milliseconds);

    // A mapped window of the test's own on the root (a host's window, say).
    unsigned long makeWindow(int x, int y, int width, int height);
    bool isViewable(unsigned long window);
    // The window that has the X input focus (or PointerRoot, or None).
    unsigned long inputFocus();
    // The top-level window with this title (another program's, say), 0 while there is none.
    unsigned long windowNamed(const std::string& title);

    // The user. Each action has reached the server when it returns; none pumps.
    void pointerTo(int rootX, int rootY);
    void pointerTo(unsigned long window, int wx, int wy); // a point of the window
    void button(unsigned number, bool press);
    void click(unsigned number = 1); // pressed and released where the pointer is
    // Presses and releases the key that gives symbol (a KeySym), with Shift when its key needs
    // it, and with Control when asked.
    void key(unsigned long symbol, bool control = false);

    VirtualDisplay server;
    _XDisplay* x = nullptr;
};

} // namespace plok::test
