// The X11 window under a private Xvfb server: embedded in a parent window made by the test,
// resized the way a host resizes it, driven by synthetic pointer events (XTest), and compared
// with its offscreen render.
#include "recorder.h"
#include "ui/image.h"
#include "ui/window.h"
#include "x_server_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plok {
namespace {

using test::Recorder;

// A window whose root splits into two halves, with a hidden frame over the right half.
class SplitWindow : public ui::Window {
  public:
    SplitWindow() {
        addChild(&left);
        addChild(&right);
        right.addChild(&hidden);
        hidden.setVisible(false);
    }
    void resized() override {
        left.setBounds(0, 0, width() / 2, height());
        right.setBounds(width() / 2, 0, width() / 2, height());
        hidden.setBounds(0, 0, width() / 2, height());
    }
    Recorder left{0xFF2040A0};
    Recorder right{0xFFA04020};
    Recorder hidden{0xFFFF0000};
};

class WindowTest : public test::XServerTest {
  protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pointerTo(0, 0); // away from the window
        parent = makeWindow(40, 30, 1100, 900);
        window = std::make_unique<SplitWindow>();
        window->setWindowDimensions(1000, 680);
        ASSERT_TRUE(window->show(parent));
        ASSERT_TRUE(waitFor([&] { return isViewable(); }));
    }

    // Runs the window's event handling and display frames.
    void pump() override {
        window->tick();
        XServerTest::pump();
    }

    using XServerTest::isViewable;
    bool isViewable() { return isViewable(window->nativeWindow()); }

    // The pointer at window coordinates in native pixels.
    void moveTo(int wx, int wy) { pointerTo(window->nativeWindow(), wx, wy); }

    ::Window parent = 0;
    std::unique_ptr<SplitWindow> window;
};

TEST_F(WindowTest, HostDrivenResizingKeepsTheAspectRatio) {
    struct Case {
        int width, height;
        bool horizontal, vertical;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {1200, 700, true, true, 1200, 816}, // the width changed most: it leads
        {1010, 500, true, true, 735, 500},  // the height changed most
        {800, 900, true, false, 800, 544},  // only the width may change... the height follows
        {700, 800, false, true, 1176, 800}, //  ...and the other way round
        {100, 100, true, true, 500, 340},   // never below half the size
        {3000, 680, true, true, 1280, 870}, // nor above the screen (1280 x 1024), in aspect
    };
    for (const Case& c : cases) {
        int w = c.width, h = c.height;
        window->adjustWindowDimensions(w, h, c.horizontal, c.vertical);
        EXPECT_EQ(w, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.expectedHeight) << c.width << "x" << c.height;
    }

    int w = 800, h = 600;
    window->adjustWindowDimensions(w, h, true, true);
    window->setNativeWindowSize(w, h);
    EXPECT_EQ(window->nativeWidth(), 800);
    EXPECT_EQ(window->nativeHeight(), 544);
    EXPECT_FLOAT_EQ(window->right.bounds().x, 400);
    ASSERT_TRUE(waitFor([&] {
        XWindowAttributes a{};
        XGetWindowAttributes(x, window->nativeWindow(), &a);
        return a.width == 800 && a.height == 544;
    }));

    int notified = 0;
    window->onContentsResized = [&] { ++notified; };
    window->setWindowDimensions(900, 612);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(window->nativeWidth(), 900);
}

// The calls of one kind that a frame heard, in order.
std::vector<ui::MouseEvent> heardAs(const Recorder& frame, const std::string& what) {
    std::vector<ui::MouseEvent> events;
    for (const test::Heard& h : frame.heard)
        if (h.what == what) events.push_back(h.event);
    return events;
}

TEST_F(WindowTest, PointerEventsArriveAtTheRightFrames) {
    int w = 500, h = 400;
    window->adjustWindowDimensions(w, h, true, true); // 500 x 340: each half is 250 wide
    window->setNativeWindowSize(w, h);
    ASSERT_TRUE(waitFor([&] { return window->right.bounds().x == 250; }));
    const Recorder& left = window->left;
    const Recorder& right = window->right;

    moveTo(100, 120);
    ASSERT_TRUE(waitFor([&] { return !heardAs(left, "move").empty(); }));
    EXPECT_EQ(left.heard.front().what, "enter");
    EXPECT_FLOAT_EQ(heardAs(left, "move").back().position.x, 100);
    EXPECT_FLOAT_EQ(heardAs(left, "move").back().position.y, 120);

    click();
    click();
    ASSERT_TRUE(waitFor([&] { return heardAs(left, "up").size() == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    click();
    ASSERT_TRUE(waitFor([&] { return heardAs(left, "up").size() == 3; }));
    const auto downs = heardAs(left, "down");
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].repeatClickCount, 1);
    EXPECT_EQ(downs[1].repeatClickCount, 2);
    EXPECT_EQ(downs[2].repeatClickCount, 1); // too late for a double click
    EXPECT_FLOAT_EQ(downs[2].position.x, 100);

    moveTo(300, 50); // into the right half, under its hidden child
    ASSERT_TRUE(waitFor([&] { return !heardAs(right, "move").empty(); }));
    EXPECT_EQ(left.heard.back().what, "exit");
    EXPECT_EQ(right.heard.front().what, "enter");
    EXPECT_FLOAT_EQ(heardAs(right, "move").back().position.x, 50);
    EXPECT_FLOAT_EQ(heardAs(right, "move").back().windowPosition.x, 300);

    click(4); // the wheel turned away from the user, then towards
    click(5);
    ASSERT_TRUE(waitFor([&] { return heardAs(right, "wheel").size() == 2; }));
    EXPECT_FLOAT_EQ(heardAs(right, "wheel")[0].wheelDeltaY, 1.0f);
    EXPECT_FLOAT_EQ(heardAs(right, "wheel")[1].wheelDeltaY, -1.0f);
    EXPECT_TRUE(heardAs(right, "down").empty()); // wheel notches are not clicks

    // Shift held, press on the right, drag across to the left half, release there.
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Shift_L), True, CurrentTime);
    button(1, true);
    moveTo(200, 60);
    button(1, false);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Shift_L), False, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(waitFor([&] { return right.heard.back().what == "exit"; }));
    ASSERT_EQ(heardAs(right, "drag").size(), 1u);
    const ui::MouseEvent drag = heardAs(right, "drag")[0];
    EXPECT_FLOAT_EQ(drag.position.x, -50);
    EXPECT_FLOAT_EQ(drag.windowPosition.x, 200);
    EXPECT_TRUE(drag.shift);
    EXPECT_FLOAT_EQ(heardAs(right, "up").at(0).position.x, -50);
    EXPECT_EQ(heardAs(left, "drag").size(), 0u);
    EXPECT_EQ(left.heard.back().what, "enter");
    EXPECT_TRUE(window->hidden.heard.empty());
}

// A drag-and-drop source runs its own event loop on the window's display and takes the button's
// release itself; the next pointer motion must end the press rather than go on as a drag.
TEST_F(WindowTest, AReleaseTakenByAnotherEventLoopEndsThePress) {
    const Recorder& left = window->left;
    moveTo(100, 120);
    button(1, true);
    ASSERT_TRUE(waitFor([&] { return !heardAs(left, "down").empty(); }));
    button(1, false);
    XEvent release{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool taken = false;
    while (!taken && std::chrono::steady_clock::now() < deadline) {
        taken = XCheckTypedWindowEvent(window->display(), window->nativeWindow(), ButtonRelease,
                                       &release);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(taken);

    moveTo(700, 50); // over the right half
    ASSERT_TRUE(waitFor([&] { return !heardAs(window->right, "move").empty(); }));
    EXPECT_TRUE(heardAs(left, "drag").empty());
    ASSERT_EQ(heardAs(left, "up").size(), 1u);
    EXPECT_EQ(left.heard.back().what, "exit");
    EXPECT_EQ(window->right.heard.front().what, "enter");
}

TEST_F(WindowTest, KeysGoToTheFrameUnderThePointerThenUpItsParents) {
    Recorder& left = window->left;
    moveTo(100, 120);
    ASSERT_TRUE(waitFor([&] { return !heardAs(left, "move").empty(); }));
    key(XK_Escape);
    key(XK_Left);
    key(XK_a);
    ASSERT_TRUE(waitFor([&] { return left.keys.size() == 3; }));
    EXPECT_EQ(left.keys[0].key, ui::Key::kEscape);
    EXPECT_EQ(left.keys[1].key, ui::Key::kLeft);
    EXPECT_EQ(left.keys[2].key, ui::Key::kOther);

    moveTo(700, 50); // the right half: its hidden child must not hear it
    ASSERT_TRUE(waitFor([&] { return !heardAs(window->right, "move").empty(); }));
    window->right.takesKeys = true;
    key(XK_Down);
    ASSERT_TRUE(waitFor([&] { return window->right.keys.size() == 1; }));
    EXPECT_EQ(window->right.keys[0].key, ui::Key::kDown);
    EXPECT_TRUE(window->hidden.keys.empty());
    EXPECT_EQ(left.keys.size(), 3u);
}

// A keycode the keyboard map leaves empty, given the keysym: for characters no layout of the
// virtual server's has.
KeyCode spareKeyFor(Display* display, KeySym symbol) {
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perCode);
    KeyCode spare = 0;
    for (int code = last; code >= first && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - first) * perCode + i] == NoSymbol;
        if (empty) spare = KeyCode(code);
    }
    XFree(map);
    if (spare != 0) XChangeKeyboardMapping(display, spare, 1, &symbol, 1);
    XSync(display, False);
    return spare;
}

TEST_F(WindowTest, KeysCarryTheirCharacterAndModifiers) {
    Recorder& left = window->left;
    left.takesKeys = true;
    moveTo(100, 120);
    ASSERT_TRUE(waitFor([&] { return !heardAs(left, "move").empty(); }));
    struct Case {
        KeySym symbol;
        KeyCode code; // 0: the keyboard's own key for the symbol
        bool shift, control;
        ui::Key key;
        const char* text;
    };
    const KeyCode delta = spareKeyFor(x, 0x1000394);        // a Unicode keysym: U+0394
    const KeyCode cyrillic = spareKeyFor(x, XK_Cyrillic_a); // an older one of another script
    const KeyCode eacute = spareKeyFor(x, XK_eacute);       // Latin-1
    const KeyCode lstroke = spareKeyFor(x, XK_lstroke);     // an older one: Latin-2
    const KeyCode euro = spareKeyFor(x, XK_EuroSign);       // an older one: a currency sign
    ASSERT_NE(delta * cyrillic * eacute * lstroke * euro, 0);
    const Case cases[] = {
        {XK_a, 0, false, false, ui::Key::kOther, "a"},
        {XK_a, 0, true, false, ui::Key::kOther, "A"},
        {XK_a, 0, false, true, ui::Key::kOther, "a"}, // Ctrl+A reads its letter
        {XK_space, 0, false, false, ui::Key::kOther, " "},
        {XK_KP_Add, 0, false, false, ui::Key::kOther, "+"},
        {0x1000394, delta, false, false, ui::Key::kOther, "\xCE\x94"},
        {XK_Cyrillic_a, cyrillic, false, false, ui::Key::kOther, "\xD0\xB0"},
        {XK_eacute, eacute, false, false, ui::Key::kOther, "\xC3\xA9"},
        {XK_lstroke, lstroke, false, false, ui::Key::kOther, "\xC5\x82"},
        {XK_EuroSign, euro, false, false, ui::Key::kOther, "\xE2\x82\xAC"},
        {XK_Return, 0, false, false, ui::Key::kEnter, ""},
        {XK_KP_Enter, 0, false, false, ui::Key::kEnter, ""},
        {XK_Home, 0, true, false, ui::Key::kHome, ""},
        {XK_End, 0, false, false, ui::Key::kEnd, ""},
        {XK_BackSpace, 0, false, false, ui::Key::kBackspace, ""},
        {XK_Delete, 0, false, false, ui::Key::kDelete, ""},
        {XK_Tab, 0, false, false, ui::Key::kTab, ""},
        {XK_Prior, 0, false, false, ui::Key::kPageUp, ""},
        {XK_Next, 0, false, false, ui::Key::kPageDown, ""},
        {XK_F5, 0, false, false, ui::Key::kOther, ""},
    };
    const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
    const KeyCode control = XKeysymToKeycode(x, XK_Control_L);
    for (const Case& c : cases) {
        const KeyCode code = c.code ? c.code : XKeysymToKeycode(x, c.symbol);
        if (c.shift) XTestFakeKeyEvent(x, shift, True, CurrentTime);
        if (c.control) XTestFakeKeyEvent(x, control, True, CurrentTime);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        if (c.control) XTestFakeKeyEvent(x, control, False, CurrentTime);
        if (c.shift) XTestFakeKeyEvent(x, shift, False, CurrentTime);
        XSync(x, False);
    }
    ASSERT_TRUE(waitFor([&] { return left.keys.size() == std::size(cases); }));
    ASSERT_EQ(left.keys.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(left.keys[i].key, cases[i].key);
        EXPECT_EQ(left.keys[i].text, cases[i].text);
        EXPECT_EQ(left.keys[i].shift, cases[i].shift);
        EXPECT_EQ(left.keys[i].control, cases[i].control);
    }
}

// The server starts with the focus following the pointer (PointerRoot). The window takes it
// only for a frame that asks, keeps it while the pointer moves, and gives PointerRoot back.
TEST_F(WindowTest, TheKeyboardIsTakenOnlyForAFrameThatAsksAndGivenBack) {
    Recorder& left = window->left;
    moveTo(100, 120);
    click();
    ASSERT_TRUE(waitFor([&] { return heardAs(left, "up").size() == 1; }));
    EXPECT_EQ(inputFocus(), ::Window(PointerRoot)) << "taken on a click beside every control";

    EXPECT_FALSE(window->hidden.takeKeyboard()) << "a hidden frame cannot hold the keyboard";
    ASSERT_TRUE(left.takeKeyboard());
    EXPECT_TRUE(left.hasKeyboard());
    EXPECT_EQ(inputFocus(), window->nativeWindow());
    moveTo(700, 50); // over the right half, which takes keys too
    window->right.takesKeys = true;
    key(XK_b);
    ASSERT_TRUE(waitFor([&] { return left.keys.size() == 1; }));
    ASSERT_EQ(left.keys.size(), 1u);
    EXPECT_EQ(left.keys[0].text, "b");
    EXPECT_TRUE(window->right.keys.empty());
    EXPECT_TRUE(left.hasKeyboard()) << "the pointer's moves ended the hold";

    // Another frame taking the keyboard: the first one hears that it lost it.
    ASSERT_TRUE(window->right.takeKeyboard());
    EXPECT_FALSE(left.hasKeyboard());
    EXPECT_EQ(left.keyboardLosses, 1);
    window->right.releaseKeyboard();
    EXPECT_EQ(window->right.keyboardLosses, 0);
    EXPECT_FALSE(window->right.hasKeyboard());
    EXPECT_EQ(inputFocus(), ::Window(PointerRoot));
}

// Only a click on a frame that accepts the focus takes it (the window takes the X focus with
// it). Keys then go to that frame wherever the pointer is, a key no frame takes goes on to the
// host's window as the same key, the ring shows only after a key, and releasing the focus gives
// the X focus back.
TEST_F(WindowTest, AClickOnAControlTakesTheFocusAndUnusedKeysGoOnToTheHostsWindow) {
    Recorder& right = window->right;
    right.focusable = true;
    XSelectInput(x, parent, KeyPressMask);
    XSync(x, False);
    moveTo(700, 120);
    click();
    ASSERT_TRUE(waitFor([&] { return right.hasFocus(); }));
    EXPECT_EQ(inputFocus(), window->nativeWindow());
    EXPECT_FALSE(right.focusVisible()) << "shown before a key was used";

    moveTo(100, 120); // over the left half, which does not get the key
    key(XK_space);
    ASSERT_TRUE(waitFor([&] { return right.keys.size() == 1; }));
    EXPECT_TRUE(window->left.keys.empty());
    EXPECT_TRUE(right.focusVisible());
    XEvent passed{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool arrived = false;
    while (!arrived && std::chrono::steady_clock::now() < deadline) {
        window->tick();
        arrived = XCheckTypedWindowEvent(x, parent, KeyPress, &passed);
    }
    ASSERT_TRUE(arrived) << "the space bar did not reach the host's window";
    EXPECT_EQ(XLookupKeysym(&passed.xkey, 0), KeySym(XK_space));

    right.releaseFocus();
    EXPECT_EQ(window->focusedFrame(), nullptr);
    EXPECT_EQ(inputFocus(), ::Window(PointerRoot));
    click(); // beside every control: nothing is taken
    ASSERT_TRUE(waitFor([&] { return heardAs(window->left, "up").size() == 1; }));
    EXPECT_EQ(inputFocus(), ::Window(PointerRoot));
}

// However the hold ends without releaseKeyboard, the focus goes back; the holder hears it,
// unless it left the tree (it may be in its destructor).
TEST_F(WindowTest, TheHoldEndsWhenTheWindowHidesOrClosesOrTheFrameGoes) {
    struct Case {
        const char* what;
        std::function<void()> end;
        int losses;
    };
    const Case cases[] = {
        {"the window unmapped", [&] { window->setMapped(false); }, 1},
        {"the window closed", [&] { window->close(); }, 1},
        {"the frame hidden", [&] { window->left.setVisible(false); }, 1},
        {"the frame taken out", [&] { window->removeChild(&window->left); }, 0},
        {"a press on another frame",
         [&] {
             moveTo(700, 120);
             click();
             ASSERT_TRUE(waitFor([&] { return !heardAs(window->right, "up").empty(); }));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_unique<SplitWindow>();
        window->setWindowDimensions(1000, 680);
        ASSERT_TRUE(window->show(parent));
        ASSERT_TRUE(waitFor([&] { return isViewable(); }));
        ASSERT_TRUE(window->left.takeKeyboard());
        c.end();
        window->tick();
        EXPECT_FALSE(window->left.hasKeyboard());
        EXPECT_EQ(window->keyboardHolder(), nullptr);
        EXPECT_EQ(window->left.keyboardLosses, c.losses);
        EXPECT_EQ(inputFocus(), ::Window(PointerRoot));
    }
}

TEST_F(WindowTest, EveryDisplayFrameTicksTheShowingFramesOnly) {
    const int before = window->left.ticks;
    window->tick();
    window->tick();
    EXPECT_EQ(window->left.ticks, before + 2);
    EXPECT_EQ(window->right.ticks, before + 2);
    EXPECT_EQ(window->hidden.ticks, 0);
}

TEST_F(WindowTest, TheScreenMatchesTheOffscreenRender) {
    ASSERT_TRUE(waitFor([&] { return window->left.draws > 0 && window->right.draws > 0; }));
    const int w = window->nativeWidth(), h = window->nativeHeight();
    XImage* shot =
        XGetImage(x, window->nativeWindow(), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    ui::Image image(w, h);
    ui::paintInto(image, *window);
    int different = 0;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            different += (XGetPixel(shot, px, py) & 0xFFFFFF) != (image.pixel(px, py) & 0xFFFFFF);
    XDestroyImage(shot);
    EXPECT_EQ(different, 0);
}

TEST_F(WindowTest, OnlyWhatAskedForIsRepainted) {
    ASSERT_TRUE(waitFor([&] { return window->left.draws > 0; }));
    const int leftDraws = window->left.draws, rightDraws = window->right.draws;
    EXPECT_FALSE(window->tick()) << "nothing painted";
    EXPECT_EQ(window->left.draws, leftDraws); // nothing asked, nothing drawn
    window->right.redraw();
    EXPECT_TRUE(window->tick()) << "painted";
    EXPECT_EQ(window->right.draws, rightDraws + 1);
    EXPECT_EQ(window->left.draws, leftDraws);
    // A part of a frame: clipped to the frame, so a part beside it asks for nothing.
    window->right.redraw(ui::Rect{-40.0f, 0.0f, 20.0f, 20.0f});
    EXPECT_FALSE(window->tick());
    window->right.redraw(ui::Rect{0.0f, 0.0f, 20.0f, 20.0f});
    EXPECT_TRUE(window->tick());
    EXPECT_EQ(window->right.draws, rightDraws + 2);
    EXPECT_EQ(window->left.draws, leftDraws);
    // A frame that waits for something outside the window keeps the frames coming, painting
    // nothing, and only while it waits.
    window->left.waiting = true;
    EXPECT_TRUE(window->tick()) << "the next frame asked for";
    EXPECT_TRUE(window->tick());
    window->left.waiting = false;
    EXPECT_FALSE(window->tick());
    EXPECT_EQ(window->left.draws, leftDraws);
}

// A host ticks the window about 60 times a second whatever happens: a display frame with
// nothing to do must cost no drawing and no request to the X server.
TEST_F(WindowTest, AStillWindowSendsTheServerNothing) {
    ASSERT_TRUE(waitFor([&] { return window->left.draws > 0 && window->right.draws > 0; }));
    for (int i = 0; i < 3; ++i) // whatever the first frames left to do
        window->tick();
    const unsigned long request = XNextRequest(window->display());
    const int draws = window->left.draws + window->right.draws;
    for (int i = 0; i < 60; ++i) {
        window->processEvents();
        window->tick();
    }
    EXPECT_EQ(XNextRequest(window->display()), request);
    EXPECT_EQ(window->left.draws + window->right.draws, draws);
}

TEST_F(WindowTest, FollowsTheDisplayScaleOfTheServer) {
    window.reset();
    const char resources[] = "Xft.dpi:\t192\n";
    XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), int(sizeof resources - 1));
    XSync(x, False);
    window = std::make_unique<SplitWindow>();
    EXPECT_FLOAT_EQ(window->displayScale(), 2.0f);
    EXPECT_FLOAT_EQ(window->left.displayScale(), 2.0f);
    window->setWindowDimensions(300, 200);
    EXPECT_EQ(window->nativeWidth(), 600);
    EXPECT_EQ(window->nativeHeight(), 400);
    EXPECT_FLOAT_EQ(window->width(), 300);
    ASSERT_TRUE(window->show(parent));
    ASSERT_TRUE(waitFor([&] { return isViewable(); }));
    moveTo(200, 100); // native pixels: logical (100, 50)
    ASSERT_TRUE(waitFor([&] { return !heardAs(window->left, "move").empty(); }));
    EXPECT_FLOAT_EQ(heardAs(window->left, "move").back().position.x, 100);
    EXPECT_FLOAT_EQ(heardAs(window->left, "move").back().position.y, 50);
}

TEST_F(WindowTest, HidingUnmapsAndShowingMapsAgain) {
    window->setMapped(false);
    ASSERT_TRUE(waitFor([&] { return !isViewable(); }));
    window->setMapped(true);
    ASSERT_TRUE(waitFor([&] { return isViewable(); }));
}

int hostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

// The default handler would end the process: a host's handler must see none of the errors that
// the window's requests on its vanished window cause, and must be back after every call.
TEST_F(WindowTest, ErrorsOnAVanishedWindowNeverReachTheProcesssHandler) {
    XErrorHandler before = XSetErrorHandler(countHostError);
    hostErrors = 0;
    XDestroyWindow(x, parent);
    XSync(x, False);
    // Before the window has read that it is gone, it still sends requests to it.
    window->setNativeWindowSize(700, 476);
    EXPECT_EQ(XSetErrorHandler(countHostError), countHostError);
    window->setMapped(false);
    window->setMapped(true);
    window->redraw();
    window->tick();
    EXPECT_EQ(XSetErrorHandler(countHostError), countHostError);
    XSync(window->display(), False); // an error still on its way would arrive now
    window->close();
    EXPECT_EQ(hostErrors, 0);
    EXPECT_EQ(XSetErrorHandler(before), countHostError);
}

TEST_F(WindowTest, ClosesAndSurvivesItsParentGoingFirst) {
    XDestroyWindow(x, parent); // a host may destroy its window before closing the editor
    XSync(x, False);
    ASSERT_TRUE(waitFor([&] { return !window->isShown(); }));
    window->close();
    EXPECT_FALSE(window->show(0xDEAD)); // no such parent
    EXPECT_TRUE(window->show(0));       // top-level
    window->close();
    EXPECT_FALSE(window->isShown());
}

} // namespace
} // namespace plok
