#include "ui/clipboard_paste.h"

#include "ui/frame.h"
#include "ui/x_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <utility>

namespace plok::ui {
namespace {

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

} // namespace

// An answer to an older request is told from the one awaited by its time. (Some owners answer
// with no time at all; that answer is taken.)
void ClipboardPaste::request(Display* display, unsigned long window, Frame& requester,
                             unsigned long time) {
    XErrorTrap trap(display);
    requester_ = &requester;
    time_ = time;
    asked_ = std::chrono::steady_clock::now();
    XConvertSelection(display, atom(display, "CLIPBOARD"), atom(display, "UTF8_STRING"),
                      atom(display, "PLOK_PASTE"), window, time_);
    XFlush(display);
}

// Text arrives whole in the property; an answer in increments (INCR, for large texts) or
// beyond kMaximumBytes is refused, as is one that comes too late.
void ClipboardPaste::answered(Display* display, unsigned long window, const XEvent& selectionNotify,
                              const Frame& root) {
    const XSelectionEvent& answer = selectionNotify.xselection;
    const bool awaited = answer.time == time_ || answer.time == CurrentTime;
    if (!requester_ || answer.selection != atom(display, "CLIPBOARD") || !awaited) return;
    Frame* requester = std::exchange(requester_, nullptr);
    if (answer.property == None) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool read =
        XGetWindowProperty(display, window, answer.property, 0, kMaximumBytes / 4, True,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) == Success;
    const bool usable = read && data && format == 8 && remaining == 0 &&
                        type != atom(display, "INCR") &&
                        std::chrono::steady_clock::now() - asked_ <= kTimeout;
    const std::string text = usable ? std::string(reinterpret_cast<char*>(data), count) : "";
    if (data) XFree(data);
    if (!usable) XDeleteProperty(display, window, answer.property);
    if (usable && requester->isShowing() && requester->isInside(root))
        requester->pasteArrived(text);
}

void ClipboardPaste::frameLeaving(const Frame& frame) {
    if (requester_ && requester_->isInside(frame)) requester_ = nullptr;
}

} // namespace plok::ui
