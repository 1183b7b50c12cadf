#include "ui/keyboard_focus.h"

#include "ui/x_error_trap.h"

#include <X11/Xlib.h>

#include <utility>

namespace plok::ui {

void KeyboardFocus::attach(Display* display, unsigned long window) {
    display_ = display;
    window_ = window;
}

void KeyboardFocus::detach() {
    display_ = nullptr;
    window_ = 0;
}

bool KeyboardFocus::take(Frame& frame) {
    if (window_ == 0 || !frame.isShowing() || !frame.isInside(root_)) return false;
    if (holder_ == &frame) return true;
    if (Frame* previous = std::exchange(holder_, nullptr)) {
        previous->keyboard_ = false;
        previous->keyboardLost();
    }
    takeInputFocus();
    holder_ = &frame;
    frame.keyboard_ = true;
    return true;
}

void KeyboardFocus::release(Frame& frame) {
    if (holder_ == &frame) endHold(false);
}

void KeyboardFocus::focus(Frame* frame, int part) {
    if (frame && (!frame->isShowing() || !frame->isInside(root_))) return;
    if (frame == focused_ && (!frame || frame->focusPart_ == part)) return;
    focused_ = frame;
    if (frame) frame->focusPart_ = part;
    root_.redraw();
    if (holder_ && frame && !frame->isInside(*holder_) && !holder_->isInside(*frame)) endHold(true);
    if (frame)
        takeInputFocus();
    else if (!holder_)
        giveFocusBack();
}

// A press beside the holder ends the hold, as a click beside a text field does anywhere. The
// focus goes at part 0 unless the frame had it already (its mouseDown may pick another part),
// and the ring hides until a key is used.
void KeyboardFocus::pressed(Frame* target) {
    if (holder_ && (!target || !target->isInside(*holder_))) endHold(true);
    Frame* taker = target;
    while (taker && !taker->acceptsFocus())
        taker = taker->parent();
    setFocusVisible(false);
    focus(taker, taker && taker == focused_ ? taker->focusPart_ : 0);
}

bool KeyboardFocus::dispatch(const KeyEvent& event, Frame* underPointer) {
    endHidden();
    setFocusVisible(true);
    Frame* first = holder_ ? holder_ : focused_ ? focused_ : underPointer;
    for (Frame* frame = first; frame; frame = frame->parent())
        if (frame->keyDown(event)) return true;
    return false;
}

// The key goes on as it came.
void KeyboardFocus::passKeyOn(const XEvent& keyPress) {
    if (window_ == 0) return;
    const ::Window target = passOnTarget();
    if (target == None || target == PointerRoot) return;
    XEvent event = keyPress;
    event.xkey.window = target;
    event.xkey.subwindow = None;
    XErrorTrap trap(display_);
    XSendEvent(display_, target, False, KeyPressMask, &event);
    XFlush(display_);
}

// Focus news caused by grabs (a keyboard grab comes and goes), by the pointer (under
// PointerRoot) or from before the window took the focus says nothing about where it went.
void KeyboardFocus::focusLeft(const XEvent& focusOut) {
    const XFocusChangeEvent& news = focusOut.xfocus;
    if (!hasInputFocus_ || news.serial < focusSerial_) return;
    if (news.mode == NotifyGrab || news.mode == NotifyUngrab) return;
    if (news.detail == NotifyInferior || news.detail == NotifyPointer) return;
    focusBefore_ = None;
    hasInputFocus_ = false;
    if (std::exchange(focused_, nullptr)) root_.redraw();
    endHold(true);
}

void KeyboardFocus::endHidden() {
    if (holder_ && (window_ == 0 || !holder_->isShowing())) endHold(true);
    if (focused_ && !focused_->isShowing()) focus(nullptr, 0);
}

void KeyboardFocus::drop() {
    focused_ = nullptr;
    endHold(true);
    giveFocusBack();
}

void KeyboardFocus::frameLeaving(Frame& frame) {
    bool lost = false;
    if (focused_ && focused_->isInside(frame)) {
        focused_ = nullptr;
        lost = true;
    }
    if (holder_ && holder_->isInside(frame)) {
        holder_->keyboard_ = false;
        holder_ = nullptr;
        lost = true;
    }
    if (lost && !focused_ && !holder_) giveFocusBack();
}

// Without a focused frame the X focus goes back too.
void KeyboardFocus::endHold(bool tellHolder) {
    Frame* holder = std::exchange(holder_, nullptr);
    if (!holder) return;
    holder->keyboard_ = false;
    if (!focused_) giveFocusBack();
    if (tellHolder) holder->keyboardLost();
}

// The ring may be drawn anywhere: the whole window is repainted.
void KeyboardFocus::setFocusVisible(bool visible) {
    if (visible == focusVisible_) return;
    focusVisible_ = visible;
    if (focused_) root_.redraw();
}

// Taken once: a window that has it already keeps the one it took it from.
void KeyboardFocus::takeInputFocus() {
    if (hasInputFocus_ || window_ == 0) return;
    XErrorTrap trap(display_);
    ::Window focus = None;
    XGetInputFocus(display_, &focus, &focusBeforeRevert_);
    focusBefore_ = focus == window_ ? None : focus;
    focusSerial_ = NextRequest(display_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XFlush(display_);
    hasInputFocus_ = true;
}

// The window that had the focus gets it back, or, when that one has gone, the host's top-level
// window; only when the focus is still ours: a window that took it since keeps it. Without a
// window that had it before (the focus was ours already), the focus stays.
void KeyboardFocus::giveFocusBack() {
    const ::Window before = std::exchange(focusBefore_, None);
    hasInputFocus_ = false;
    if (window_ == 0) return;
    XErrorTrap trap(display_);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (before == None || focus != window_) return;
    if (before == PointerRoot || (before != None && isViewable(before)))
        XSetInputFocus(display_, before, focusBeforeRevert_, CurrentTime);
    else
        XSetInputFocus(display_, topLevelAncestor(), RevertToPointerRoot, CurrentTime);
    XFlush(display_);
}

// The window that had the focus before we took it, or, when that was none (the focus followed
// the pointer) or it has gone, the host's top-level window.
unsigned long KeyboardFocus::passOnTarget() {
    if (focusBefore_ != None && focusBefore_ != PointerRoot && isViewable(focusBefore_))
        return focusBefore_;
    return topLevelAncestor();
}

bool KeyboardFocus::isViewable(unsigned long window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// The host's top-level window (the ancestor just below the root), or PointerRoot when the
// window is a top-level window itself or the ancestor cannot take the focus.
unsigned long KeyboardFocus::topLevelAncestor() {
    ::Window current = window_;
    while (true) {
        ::Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, current, &root, &parent, &children, &count)) return PointerRoot;
        if (children) XFree(children);
        if (parent == root || parent == None) break;
        current = parent;
    }
    return current != window_ && isViewable(current) ? current : PointerRoot;
}

} // namespace plok::ui
