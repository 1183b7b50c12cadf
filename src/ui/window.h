// An X11 window that shows a frame tree: the window is the tree's root frame. It is either a
// top-level window or embedded in a host's parent window.
//
// It has no thread of its own. Whoever hosts it calls processEvents() when the X connection's
// file descriptor is readable and tick() from a timer (about 60 Hz): a CLAP host's
// posix-fd-support and timer-support do both on the main thread. tick() paints what frames
// asked to redraw into an offscreen copy of the window and then copies only those areas to the
// screen, so nothing flickers.
//
// X errors that the window's own requests cause (its parent destroyed under it) are swallowed
// on its connection; the process's error handler is swapped only for the duration of a call.
// When the connection breaks (the X server gone), the process goes on: the window lets the
// connection go, is no longer shown, and says so through connectionLost().
//
// The window never takes the X input focus on its own (not when it is shown, nor on a click
// beside its controls): its KeyboardFocus says where keys go and when the X focus is taken and
// given back. A paste (ClipboardPaste) asks the CLIPBOARD's owner for its text and never waits:
// the answer is an event.
//
// Main thread only.
#pragma once

#include "ui/clipboard_paste.h"
#include "ui/frame.h"
#include "ui/keyboard_focus.h"
#include "ui/mouse_router.h"

#include <cstdint>
#include <functional>
#include <string>

struct _XDisplay;
typedef struct _cairo_region cairo_region_t;
typedef struct _cairo_surface cairo_surface_t;

namespace plok::ui {

class Window : public Frame, private FrameHost {
  public:
    // Connects to the X display named by DISPLAY when there is one, to learn the display scale
    // (Xft.dpi / 96) before the window is shown. Without a display the window can still lay
    // out and be rendered offscreen, but not shown; connectionError() then says why.
    Window();
    ~Window() override;

    // The largest side in native pixels the window ever takes: larger than any screen, and
    // its offscreen copy (at most 256 MB) is still one a frame can fill. On a display, the
    // screen's size (or the window's own size, if larger) caps it further.
    static constexpr int kMaximumSide = 8192;

    // The size in logical pixels; the native size is the logical size x the display scale.
    // Also fixes the aspect ratio and the smallest size (half of this) of host-driven resizing.
    // When the window is shown, onContentsResized tells the host about the new size.
    void setWindowDimensions(int width, int height);
    void setTitle(const std::string& title);

    // Creates and maps the X window inside parent (a window id), or as a top-level window when
    // parent is 0. Returns false when there is no display or the window cannot be made.
    bool show(unsigned long parent = 0);
    // Destroys the X window; the frame tree stays. Safe when not shown.
    void close();
    bool isShown() const { return window_ != 0; }
    // Maps or unmaps the shown window (a host showing and hiding its editor).
    void setMapped(bool mapped);

    // Host-driven resizing, in native pixels. Adjusts a proposed size to the aspect ratio,
    // following the side that changed most (or the only adjustable side), never below the
    // smallest size and never above the largest: setNativeWindowSize takes the result as it is.
    void adjustWindowDimensions(int& width, int& height, bool horizontalResize,
                                bool verticalResize) const;
    // False, changing nothing, for a side below the smallest size or above the largest.
    bool setNativeWindowSize(int width, int height);
    void setNativeBounds(int x, int y, int width, int height);
    int nativeWidth() const { return nativeWidth_; }
    int nativeHeight() const { return nativeHeight_; }

    // Called after the window's contents changed their own size while shown.
    std::function<void()> onContentsResized;

    // The X connection's file descriptor, -1 without a display.
    int fileDescriptor() const;
    // Why there is no display ("DISPLAY is not set", or the display's name and what went
    // wrong); empty with one.
    const std::string& connectionError() const { return connectionError_; }
    // Whether the connection broke after it was made. It is never used again then.
    bool connectionLost() const { return lost_; }
    // Handles every X event that has arrived (pointer, exposure, size, close requests).
    void processEvents();
    // One display frame: handles pending events, ticks the showing frames, then paints what
    // needs painting. True when it painted or a frame asked for the next frame: false means
    // nothing changed on the screen and nothing waits, which lets a host's loop stop the
    // frames while that lasts.
    bool tick();

    _XDisplay* display() const { return display_; }
    unsigned long nativeWindow() const { return window_; }
    // The name of the display this window is on, for another connection to the same server
    // (a drag on its own thread); empty without a display.
    std::string displayName() const override;
    // Lets the pointer go: the press that starts a drag grabbed it for this connection, and
    // the server refuses another connection's grab while that lasts. Returns once the server
    // has let it go.
    void releasePointer();

    // The frame that holds the keyboard, if any.
    Frame* keyboardHolder() const { return keys_.holder(); }
    // A key pressed: to the frame that holds the keyboard, or else the focused frame, or else the
    // frame under the pointer, and up its parents until one takes it. False when none did.
    bool dispatchKey(const KeyEvent& event);

  private:
    void invalidate(Rect windowArea) override;
    void frameLeaving(Frame& frame) override;
    bool takeKeyboard(Frame& frame) override;
    void releaseKeyboard(Frame& frame) override;
    void focusFrame(Frame* frame, int part) override;
    Frame* currentFocus() const override { return keys_.focused(); }
    bool showsFocus() const override { return keys_.showsFocus(); }
    bool requestPaste(Frame& frame) override;
    void wantNextFrame() override { nextFrameWanted_ = true; }

    static void onConnectionLost(_XDisplay* display, void* window);
    bool connected();
    void applyNativeSize(int width, int height);
    void handleEvent(const void* xevent);
    void handleButton(const void* xevent, bool pressed);
    void pointerMoved(Point position, unsigned state);
    void handleKey(const void* xevent);
    void forgetWindow();
    void releaseSurfaces();
    bool paint();

    std::string connectionError_; // before display_, which sets it
    _XDisplay* display_ = nullptr;
    bool lost_ = false;
    unsigned long window_ = 0;
    bool topLevel_ = false;
    unsigned long deleteAtom_ = 0;
    std::string title_;

    int nativeWidth_ = 0;
    int nativeHeight_ = 0;
    float aspectRatio_ = 0.0f; // width / height, 0 = free
    int minimumWidth_ = 1;
    int minimumHeight_ = 1;
    int maximumWidth_ = kMaximumSide;
    int maximumHeight_ = kMaximumSide;

    cairo_surface_t* backing_ = nullptr; // the offscreen copy of the window
    cairo_surface_t* screen_ = nullptr;  // the X window itself
    cairo_region_t* dirty_ = nullptr;    // to paint, in device pixels
    cairo_region_t* exposed_ = nullptr;  // to copy to the screen, in device pixels

    MouseRouter router_;
    Point pointer_; // the last pointer position seen, for key presses
    unsigned long lastPressTime_ = 0;
    int lastPressX_ = 0;
    int lastPressY_ = 0;
    int clickCount_ = 0;
    unsigned long lastInputTime_ = 0; // server time of the latest press or key, 0 before one
    bool nextFrameWanted_ = false;    // asked for by a frame during this display frame

    KeyboardFocus keys_{*this};
    ClipboardPaste paste_;
};

} // namespace plok::ui
