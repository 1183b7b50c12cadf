#include "ui/window.h"

#include "ui/key_press.h"
#include "ui/painter.h"
#include "ui/x_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace plok::ui {
namespace {

constexpr unsigned long kDoubleClickMilliseconds = 400;
constexpr int kDoubleClickDistance = 4; // native pixels

float displayScaleOf(Display* display) {
    const char* dpi = display ? XGetDefault(display, "Xft", "dpi") : nullptr;
    const float value = dpi ? std::strtof(dpi, nullptr) : 0.0f;
    return value > 0.0f ? std::clamp(value / 96.0f, 1.0f, 4.0f) : 1.0f;
}

// Why XOpenDisplay failed, in words a user can act on. Xlib keeps the server's own reason to
// itself, but errno, read right after the attempt, tells a display where no server listens
// from a server that refused.
std::string whyNoDisplay(int error) {
    const std::string name = XDisplayName(nullptr);
    if (name.empty()) return "DISPLAY is not set";
    const std::string display = "the X display \"" + name + "\"";
    char* host = nullptr;
    int number = 0, screen = 0;
    const bool parsed = xcb_parse_display(name.c_str(), &host, &number, &screen) != 0;
    std::free(host);
    if (!parsed) return display + " is no display name (HOST:NUMBER.SCREEN)";
    switch (error) {
    case ENOENT:
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ETIMEDOUT:
        return "no X server answers at " + display + " (" + std::strerror(error) + ")";
    default:
        return display + " refused the connection (is this user allowed to use it? XAUTHORITY "
                         "names the key)";
    }
}

Display* openDisplay(std::string& error) {
    errno = 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) error = whyNoDisplay(errno);
    return display;
}

void addRect(cairo_region_t* region, int x, int y, int width, int height) {
    const cairo_rectangle_int_t rect{x, y, width, height};
    cairo_region_union_rectangle(region, &rect);
}

void clipToRegion(cairo_t* cr, const cairo_region_t* region) {
    for (int i = 0; i < cairo_region_num_rectangles(region); ++i) {
        cairo_rectangle_int_t rect;
        cairo_region_get_rectangle(region, i, &rect);
        cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    }
    cairo_clip(cr);
}

} // namespace

Window::Window()
    : display_(openDisplay(connectionError_)), dirty_(cairo_region_create()),
      exposed_(cairo_region_create()), router_(*this) {
    setHost(this);
    setDisplayScale(displayScaleOf(display_));
    if (display_) {
        maximumWidth_ = std::min(kMaximumSide, DisplayWidth(display_, DefaultScreen(display_)));
        maximumHeight_ = std::min(kMaximumSide, DisplayHeight(display_, DefaultScreen(display_)));
    }
    // Xlib's own answer to a broken connection ends the process.
    if (display_) XSetIOErrorExitHandler(display_, onConnectionLost, this);
}

Window::~Window() {
    close();
    setHost(nullptr);
    // close() has waited for the answers to every request: closing the connection sends none
    // that could fail.
    closeDisplayTrapped(display_);
    cairo_region_destroy(dirty_);
    cairo_region_destroy(exposed_);
}

// Called inside Xlib, from the call that found the connection broken, which then returns as
// if its request failed. Nothing here may use the connection; the keyboard focus is only told
// to stop using it.
void Window::onConnectionLost(Display*, void* window) {
    Window& self = *static_cast<Window*>(window);
    self.lost_ = true;
    self.keys_.detach();
}

// Once the connection broke, the X window and the surfaces on it are let go (their requests
// go nowhere) and nothing uses the connection again.
bool Window::connected() {
    if (!display_) return false;
    if (!lost_) return true;
    if (window_ != 0) forgetWindow();
    return false;
}

// The X window is gone or going: nothing paints on it or takes its focus any more.
void Window::forgetWindow() {
    releaseSurfaces();
    window_ = 0;
    keys_.detach();
}

void Window::setWindowDimensions(int width, int height) {
    if (width <= 0 || height <= 0) return;
    aspectRatio_ = float(width) / float(height);
    const float scale = displayScale();
    minimumWidth_ = std::max(1, int(std::lround(width * scale / 2.0f)));
    minimumHeight_ = std::max(1, int(std::lround(height * scale / 2.0f)));
    const int nativeWidth = std::min(int(std::lround(width * scale)), kMaximumSide);
    const int nativeHeight = std::min(int(std::lround(height * scale)), kMaximumSide);
    maximumWidth_ = std::max(maximumWidth_, nativeWidth);
    maximumHeight_ = std::max(maximumHeight_, nativeHeight);
    setNativeWindowSize(nativeWidth, nativeHeight);
    if (isShown() && onContentsResized) onContentsResized();
}

void Window::setTitle(const std::string& title) {
    title_ = title;
    if (!connected() || !isShown() || !topLevel_) return;
    XErrorTrap trap(display_);
    XStoreName(display_, window_, title_.c_str());
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title_.data()),
                    int(title_.size()));
    XFlush(display_);
}

bool Window::show(unsigned long parent) {
    if (!connected()) return false;
    XErrorTrap trap(display_);
    close();
    topLevel_ = parent == 0;
    const ::Window parentWindow = topLevel_ ? DefaultRootWindow(display_) : parent;

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None; // X must not clear what we paint: no flicker
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | KeyPressMask | FocusChangeMask;
    window_ = XCreateWindow(display_, parentWindow, 0, 0, unsigned(std::max(1, nativeWidth_)),
                            unsigned(std::max(1, nativeHeight_)), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    XWindowAttributes created{};
    const bool usable = XGetWindowAttributes(display_, window_, &created) != 0;
    if (!usable) { // a parent id that names no window
        window_ = 0;
        return false;
    }
    keys_.attach(display_, window_);

    if (topLevel_) {
        deleteAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        Atom protocols[] = {Atom(deleteAtom_)};
        XSetWMProtocols(display_, window_, protocols, 1);
        XSizeHints hints{};
        hints.flags = PMinSize;
        hints.min_width = minimumWidth_;
        hints.min_height = minimumHeight_;
        if (aspectRatio_ > 0.0f) {
            hints.flags |= PAspect;
            hints.min_aspect.x = hints.max_aspect.x = std::max(1, nativeWidth_);
            hints.min_aspect.y = hints.max_aspect.y = std::max(1, nativeHeight_);
        }
        XSetWMNormalHints(display_, window_, &hints);
    }
    screen_ =
        cairo_xlib_surface_create(display_, window_, created.visual, created.width, created.height);
    setTitle(title_);
    XMapWindow(display_, window_);
    XFlush(display_);
    redraw();
    return connected();
}

void Window::close() {
    if (!connected()) return;
    XErrorTrap trap(display_);
    keys_.drop();
    paste_.cancel();
    const unsigned long window = window_;
    forgetWindow();
    if (window != 0) XDestroyWindow(display_, window);
}

void Window::releaseSurfaces() {
    if (screen_) cairo_surface_destroy(screen_);
    if (backing_) cairo_surface_destroy(backing_);
    screen_ = nullptr;
    backing_ = nullptr;
}

void Window::adjustWindowDimensions(int& width, int& height, bool horizontalResize,
                                    bool verticalResize) const {
    width = std::clamp(width, minimumWidth_, maximumWidth_);
    height = std::clamp(height, minimumHeight_, maximumHeight_);
    if (aspectRatio_ <= 0.0f || (!horizontalResize && !verticalResize)) return;
    bool widthLeads = horizontalResize;
    if (horizontalResize && verticalResize && nativeWidth_ > 0 && nativeHeight_ > 0) {
        const float widthChange = std::abs(float(width) / float(nativeWidth_) - 1.0f);
        const float heightChange = std::abs(float(height) / float(nativeHeight_) - 1.0f);
        widthLeads = widthChange >= heightChange;
    }
    if (widthLeads)
        height = int(std::lround(float(width) / aspectRatio_));
    else
        width = int(std::lround(float(height) * aspectRatio_));
    if (width < minimumWidth_ || height < minimumHeight_) {
        width = minimumWidth_;
        height = minimumHeight_;
    } else if (width > maximumWidth_ || height > maximumHeight_) { // the largest in aspect
        if (float(maximumWidth_) / aspectRatio_ <= float(maximumHeight_)) {
            width = maximumWidth_;
            height = int(std::lround(float(maximumWidth_) / aspectRatio_));
        } else {
            height = maximumHeight_;
            width = int(std::lround(float(maximumHeight_) * aspectRatio_));
        }
    }
}

bool Window::setNativeWindowSize(int width, int height) {
    if (width < minimumWidth_ || height < minimumHeight_ || width > maximumWidth_ ||
        height > maximumHeight_)
        return false;
    XErrorTrap trap(display_);
    if (connected() && isShown())
        XResizeWindow(display_, window_, unsigned(width), unsigned(height));
    applyNativeSize(width, height);
    return true;
}

void Window::setNativeBounds(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    XErrorTrap trap(display_);
    if (connected() && isShown())
        XMoveResizeWindow(display_, window_, x, y, unsigned(width), unsigned(height));
    applyNativeSize(width, height);
}

void Window::applyNativeSize(int width, int height) {
    if (width == nativeWidth_ && height == nativeHeight_) return;
    nativeWidth_ = width;
    nativeHeight_ = height;
    if (backing_) cairo_surface_destroy(backing_);
    backing_ = nullptr;
    if (screen_) cairo_xlib_surface_set_size(screen_, width, height);
    const float scale = displayScale();
    setBounds(0.0f, 0.0f, float(width) / scale, float(height) / scale);
    redraw();
    if (connected()) XFlush(display_);
}

std::string Window::displayName() const {
    return display_ ? DisplayString(display_) : "";
}

void Window::releasePointer() {
    if (!connected()) return;
    XErrorTrap trap(display_);
    XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
}

int Window::fileDescriptor() const {
    return display_ ? ConnectionNumber(display_) : -1;
}

void Window::processEvents() {
    if (!connected()) return;
    XErrorTrap trap(display_);
    while (XPending(display_) > 0 && !lost_) {
        XEvent event;
        XNextEvent(display_, &event);
        // A new keyboard layout: the keys must be read with it.
        if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
        handleEvent(&event);
    }
}

void Window::handleEvent(const void* xevent) {
    const XEvent& event = *static_cast<const XEvent*>(xevent);
    if (window_ == 0 || event.xany.window != window_) return;
    const float scale = displayScale();
    switch (event.type) {
    case Expose:
        addRect(exposed_, event.xexpose.x, event.xexpose.y, event.xexpose.width,
                event.xexpose.height);
        break;
    case ConfigureNotify: // a host may size its child as it likes: draw no more than the largest
        applyNativeSize(std::min(event.xconfigure.width, maximumWidth_),
                        std::min(event.xconfigure.height, maximumHeight_));
        break;
    case DestroyNotify: // the host destroyed our parent window
        forgetWindow();
        keys_.drop();
        break;
    case ClientMessage:
        if (topLevel_ && Atom(event.xclient.data.l[0]) == deleteAtom_) close();
        break;
    case ButtonPress:
    case ButtonRelease:
        handleButton(xevent, event.type == ButtonPress);
        break;
    case MotionNotify:
        pointerMoved({event.xmotion.x / scale, event.xmotion.y / scale}, event.xmotion.state);
        break;
    case EnterNotify:
        pointerMoved({event.xcrossing.x / scale, event.xcrossing.y / scale}, event.xcrossing.state);
        break;
    case KeyPress:
        handleKey(xevent);
        break;
    case FocusOut:
        keys_.focusLeft(event);
        break;
    case SelectionNotify:
        paste_.answered(display_, window_, event, *this);
        break;
    case LeaveNotify:
        router_.leave();
        break;
    default:
        break;
    }
}

// A drag out of the window grabs the pointer on a connection of its own and takes the button's
// release: the pointer moving with the button up ends the press before it moves on.
void Window::pointerMoved(Point position, unsigned state) {
    pointer_ = position;
    const bool shift = (state & ShiftMask) != 0;
    if (router_.isPressing() && (state & Button1Mask) == 0) router_.up(position, shift);
    router_.move(position, shift);
}

// Button 1 is the only clicking button; buttons 4 and 5 are the vertical wheel's notches.
void Window::handleButton(const void* xevent, bool pressed) {
    const XButtonEvent& button = static_cast<const XEvent*>(xevent)->xbutton;
    const float scale = displayScale();
    const Point position{button.x / scale, button.y / scale};
    pointer_ = position;
    const bool shift = (button.state & ShiftMask) != 0;
    if (button.button == Button4 || button.button == Button5) {
        if (pressed) router_.wheel(position, shift, button.button == Button4 ? 1.0f : -1.0f);
        return;
    }
    if (button.button != Button1) return;
    if (pressed) lastInputTime_ = button.time;
    if (!pressed) {
        router_.up(position, shift);
        return;
    }
    const bool repeat = clickCount_ > 0 &&
                        button.time - lastPressTime_ <= kDoubleClickMilliseconds &&
                        std::abs(button.x - lastPressX_) <= kDoubleClickDistance &&
                        std::abs(button.y - lastPressY_) <= kDoubleClickDistance;
    clickCount_ = repeat ? clickCount_ + 1 : 1;
    lastPressTime_ = button.time;
    lastPressX_ = button.x;
    lastPressY_ = button.y;
    keys_.pressed(router_.frameAt(position));
    router_.down(position, shift, clickCount_);
}

void Window::handleKey(const void* xevent) {
    const XEvent& press = *static_cast<const XEvent*>(xevent);
    lastInputTime_ = press.xkey.time;
    KeyEvent event;
    if (!readKeyPress(press, event)) return; // Shift or Ctrl alone: they arrive with the next key
    if (!dispatchKey(event)) keys_.passKeyOn(press);
}

bool Window::dispatchKey(const KeyEvent& event) {
    return keys_.dispatch(event, router_.frameAt(pointer_));
}

bool Window::takeKeyboard(Frame& frame) {
    return connected() && keys_.take(frame);
}

void Window::releaseKeyboard(Frame& frame) {
    keys_.release(frame);
}

void Window::focusFrame(Frame* frame, int part) {
    keys_.focus(frame, part);
}

bool Window::requestPaste(Frame& frame) {
    if (!connected() || !isShown()) return false;
    paste_.request(display_, window_, frame, lastInputTime_);
    return true;
}

void Window::setMapped(bool mapped) {
    if (!connected() || !isShown()) return;
    XErrorTrap trap(display_);
    if (!mapped) keys_.drop();
    if (mapped)
        XMapWindow(display_, window_);
    else
        XUnmapWindow(display_, window_);
    XFlush(display_);
}

bool Window::tick() {
    XErrorTrap trap(display_);
    processEvents();
    keys_.endHidden();
    nextFrameWanted_ = false;
    tickFrames(*this);
    const bool painted = connected() && isShown() && paint();
    return painted || nextFrameWanted_;
}

bool Window::paint() {
    if (!backing_) {
        backing_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, nativeWidth_),
                                              std::max(1, nativeHeight_));
        addRect(dirty_, 0, 0, nativeWidth_, nativeHeight_);
    }
    if (cairo_region_is_empty(dirty_) && cairo_region_is_empty(exposed_)) return false;

    // Frames may ask for another redraw while they draw: that goes to the next frame.
    cairo_region_t* painting = dirty_;
    dirty_ = cairo_region_create();
    if (!cairo_region_is_empty(painting)) {
        cairo_t* cr = cairo_create(backing_);
        clipToRegion(cr, painting);
        cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
        cairo_paint(cr);
        paintTree(cr, *this);
        cairo_destroy(cr);
        cairo_surface_flush(backing_);
    }
    cairo_region_union(painting, exposed_);
    cairo_region_destroy(exposed_);
    exposed_ = cairo_region_create();

    cairo_t* cr = cairo_create(screen_);
    clipToRegion(cr, painting);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, backing_, 0.0, 0.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(screen_);
    cairo_region_destroy(painting);
    XFlush(display_);
    return true;
}

void Window::invalidate(Rect area) {
    const float scale = displayScale();
    const int left = int(std::floor(area.x * scale));
    const int top = int(std::floor(area.y * scale));
    const int right = int(std::ceil(area.right() * scale));
    const int bottom = int(std::ceil(area.bottom() * scale));
    if (right > left && bottom > top) addRect(dirty_, left, top, right - left, bottom - top);
}

// The frame may be in its destructor.
void Window::frameLeaving(Frame& frame) {
    router_.forget(frame);
    paste_.frameLeaving(frame);
    keys_.frameLeaving(frame);
}

} // namespace plok::ui
