#include "dragout/drag_source.h"

#include "ui/window.h"
#include "ui/x_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>

namespace plok {
namespace {

constexpr int kVersion = 5;       // the protocol version this source speaks
constexpr int kOldestVersion = 3; // targets below it are not spoken to
constexpr int kDeepestWindow = 32;
constexpr long kAccepts = 1; // XdndStatus: the target would take the drop

// The first 32-bit item of a window's property of the given type; false when there is none.
bool readWord(Display* display, ::Window window, Atom property, Atom type, unsigned long& out) {
    ui::XErrorTrap trap(display);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType,
                                         &format, &count, &remaining, &data) == Success &&
                      data && actualType == type && format == 32 && count >= 1;
    if (read) out = reinterpret_cast<const unsigned long*>(data)[0];
    if (data) XFree(data);
    return read;
}

} // namespace

DragSource::DragSource(ui::Window& window) : window_(window) {
    previousFilter_ = std::move(window_.eventFilter);
    window_.eventFilter = [this](const XEvent& event) { return filter(event); };
}

DragSource::~DragSource() {
    if (phase_ == Phase::kMoving || phase_ == Phase::kAwaitingStatus) leaveTarget();
    if (phase_ != Phase::kIdle) {
        done_ = nullptr;
        end(false);
    }
    window_.eventFilter = std::move(previousFilter_);
}

bool DragSource::dragFileOut(const std::string& path, std::function<void(bool)> done) {
    Display* display = window_.display();
    if (path.empty() || phase_ != Phase::kIdle || !display || window_.nativeWindow() == 0)
        return false;
    if (atoms_.aware == 0) {
        const char* names[] = {"XdndAware",     "XdndProxy",      "XdndEnter",     "XdndPosition",
                               "XdndStatus",    "XdndLeave",      "XdndDrop",      "XdndFinished",
                               "XdndSelection", "XdndActionCopy", "text/uri-list", "TARGETS"};
        Atom atoms[std::size(names)];
        XInternAtoms(display, const_cast<char**>(names), int(std::size(names)), False, atoms);
        atoms_ = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],  atoms[5],
                  atoms[6], atoms[7], atoms[8], atoms[9], atoms[10], atoms[11]};
    }
    source_ = window_.nativeWindow();
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return false;
    uriList_ = fileUri(absolute.string()) + "\r\n";

    constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (XGrabPointer(display, source_, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None,
                     None, CurrentTime) != GrabSuccess)
        return false;
    // Without the keyboard (another program holds it) the drag still works, but only the
    // button's release ends it.
    XGrabKeyboard(display, source_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    grabbed_ = true;
    XSetSelectionOwner(display, atoms_.selection, source_, CurrentTime);

    phase_ = Phase::kMoving;
    done_ = std::move(done);
    target_ = {};
    accepted_ = statusPending_ = positionWaiting_ = false;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (XQueryPointer(display, source_, &root, &child, &rootX, &rootY, &x, &y, &mask))
        pointerMoved(rootX, rootY, CurrentTime);
    XFlush(display);
    return true;
}

bool DragSource::filter(const XEvent& event) {
    const bool moving = phase_ == Phase::kMoving;
    switch (event.type) {
    case MotionNotify:
        if (!moving) break;
        pointerMoved(event.xmotion.x_root, event.xmotion.y_root, event.xmotion.time);
        return true;
    case ButtonRelease:
        if (!moving) break;
        if (event.xbutton.button == Button1) released(event.xbutton.time);
        return true;
    case KeyPress:
        if (!moving) break;
        if (XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0) == XK_Escape) {
            leaveTarget();
            end(false);
        }
        return true;
    case ButtonPress:
    case KeyRelease:
    case EnterNotify:
    case LeaveNotify:
        if (moving) return true; // the grab's, not the editor's
        break;
    case ClientMessage:
        if (phase_ == Phase::kIdle || event.xclient.window != source_) break;
        if (Atom(event.xclient.message_type) == atoms_.status) {
            statusArrived(event);
            return true;
        }
        if (Atom(event.xclient.message_type) == atoms_.finished) {
            finishArrived(event);
            return true;
        }
        break;
    case SelectionRequest:
        if (atoms_.selection == 0 || event.xselectionrequest.selection != atoms_.selection) break;
        answerSelectionRequest(event);
        return true;
    case SelectionClear:
        if (atoms_.selection != 0 && event.xselectionclear.selection == atoms_.selection)
            return true;
        break;
    default:
        break;
    }
    return previousFilter_ && previousFilter_(event);
}

void DragSource::tick() {
    if (phase_ == Phase::kIdle) return;
    Display* display = window_.display();
    if (window_.nativeWindow() != source_) { // the window was closed under the drag
        if (phase_ != Phase::kAwaitingFinish) leaveTarget();
        end(false);
        return;
    }
    const Clock::time_point now = Clock::now();
    switch (phase_) {
    case Phase::kMoving: {
        // The release may never arrive (the grab ended with the window's visibility): the
        // button's state says so.
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        if (XQueryPointer(display, source_, &root, &child, &rootX, &rootY, &x, &y, &mask) &&
            (mask & Button1Mask) == 0)
            released(CurrentTime);
        break;
    }
    case Phase::kAwaitingStatus:
        if (now < deadline_) break;
        leaveTarget();
        end(false);
        break;
    case Phase::kAwaitingFinish: // released over a target that accepted: a drop all the same
        if (now >= deadline_) end(true);
        break;
    case Phase::kIdle:
        break;
    }
}

void DragSource::pointerMoved(int rootX, int rootY, unsigned long time) {
    lastX_ = rootX;
    lastY_ = rootY;
    lastTime_ = time;
    const Target under = targetAt(rootX, rootY);
    if (under.window != target_.window || under.proxy != target_.proxy) {
        leaveTarget();
        target_ = under;
        if (target_.window != 0)
            send(atoms_.enter, long(target_.version) << 24, atoms_.uriList, 0, 0);
    }
    if (target_.window == 0) return;
    positionWaiting_ = true;
    if (!statusPending_) sendPosition();
}

// The protocol allows one position on its way at a time; a newer one waits for the answer.
void DragSource::sendPosition() {
    const long packed = (long(lastX_ & 0xFFFF) << 16) | long(lastY_ & 0xFFFF);
    send(atoms_.position, 0, packed, long(lastTime_), long(atoms_.copy));
    statusPending_ = true;
    positionWaiting_ = false;
}

void DragSource::released(unsigned long time) {
    ungrab();
    lastTime_ = time;
    if (target_.window == 0) {
        end(false);
    } else if (statusPending_) { // the target's answer decides
        phase_ = Phase::kAwaitingStatus;
        deadline_ = Clock::now() + kStatusTimeout;
    } else if (accepted_) {
        drop(time);
    } else {
        leaveTarget();
        end(false);
    }
}

void DragSource::statusArrived(const XEvent& event) {
    if (target_.window == 0 || ::Window(event.xclient.data.l[0]) != target_.window) return;
    statusPending_ = false;
    accepted_ = (event.xclient.data.l[1] & kAccepts) != 0;
    if (phase_ == Phase::kAwaitingStatus) {
        if (accepted_) {
            drop(lastTime_);
        } else {
            leaveTarget();
            end(false);
        }
    } else if (phase_ == Phase::kMoving && positionWaiting_) {
        sendPosition();
    }
}

void DragSource::drop(unsigned long time) {
    send(atoms_.drop, 0, long(time), 0, 0);
    phase_ = Phase::kAwaitingFinish;
    deadline_ = Clock::now() + kFinishTimeout;
}

// The target is done with the drop. Its version 5 flag that says whether it took the file is
// not read: Qt targets clear it even after they imported the file.
void DragSource::finishArrived(const XEvent& event) {
    if (phase_ != Phase::kAwaitingFinish || ::Window(event.xclient.data.l[0]) != target_.window)
        return;
    target_ = {};
    end(true);
}

// The target fetches the file as text/uri-list; TARGETS lists what there is to fetch.
void DragSource::answerSelectionRequest(const XEvent& event) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    Display* display = window_.display();
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    const Atom property = request.property != None ? request.property : request.target;
    ui::XErrorTrap trap(display);
    if (phase_ != Phase::kIdle && request.owner == source_) {
        if (request.target == atoms_.uriList) {
            XChangeProperty(
                display, request.requestor, property, atoms_.uriList, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(uriList_.data()), int(uriList_.size()));
            reply.xselection.property = property;
        } else if (request.target == atoms_.targets) {
            const Atom offered[] = {atoms_.targets, atoms_.uriList};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 2);
            reply.xselection.property = property;
        }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
}

// The deepest window under the pointer that takes drops, walking down from the root: toolkits
// mark their top-level windows, below a window manager's frame.
DragSource::Target DragSource::targetAt(int rootX, int rootY) {
    Display* display = window_.display();
    const ::Window root = DefaultRootWindow(display);
    ::Window current = root;
    for (int depth = 0; depth < kDeepestWindow; ++depth) {
        int x = 0, y = 0;
        ::Window child = None;
        {
            ui::XErrorTrap trap(display);
            if (!XTranslateCoordinates(display, root, current, rootX, rootY, &x, &y, &child))
                return {};
        }
        if (child == None || child == source_) return {};
        current = child;
        const Target target = dropTargetOf(current);
        if (target.window != 0) return target;
    }
    return {};
}

DragSource::Target DragSource::dropTargetOf(unsigned long window) {
    const unsigned long proxy = validProxy(window);
    const unsigned long receiver = proxy != 0 ? proxy : window;
    const int version = awareVersion(receiver);
    if (version < kOldestVersion) return {};
    return {window, receiver, std::min(version, kVersion)};
}

// A proxy counts only when it names itself as its own proxy: otherwise the property is left
// over from a program that crashed.
unsigned long DragSource::validProxy(unsigned long window) {
    Display* display = window_.display();
    unsigned long proxy = 0, itself = 0;
    if (!readWord(display, window, atoms_.proxy, XA_WINDOW, proxy) || proxy == 0) return 0;
    if (!readWord(display, proxy, atoms_.proxy, XA_WINDOW, itself) || itself != proxy) return 0;
    return proxy;
}

int DragSource::awareVersion(unsigned long window) {
    unsigned long version = 0;
    if (!readWord(window_.display(), window, atoms_.aware, XA_ATOM, version)) return 0;
    return int(std::min<unsigned long>(version, 255));
}

// Messages go to the proxy but name the target window, as the protocol asks.
void DragSource::send(long type, long d1, long d2, long d3, long d4) {
    Display* display = window_.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target_.window;
    event.xclient.message_type = Atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(source_);
    event.xclient.data.l[1] = d1;
    event.xclient.data.l[2] = d2;
    event.xclient.data.l[3] = d3;
    event.xclient.data.l[4] = d4;
    ui::XErrorTrap trap(display);
    XSendEvent(display, target_.proxy, False, NoEventMask, &event);
}

void DragSource::leaveTarget() {
    if (target_.window != 0) send(atoms_.leave, 0, 0, 0, 0);
    target_ = {};
    accepted_ = statusPending_ = positionWaiting_ = false;
}

void DragSource::ungrab() {
    if (!grabbed_) return;
    XUngrabPointer(window_.display(), CurrentTime);
    XUngrabKeyboard(window_.display(), CurrentTime);
    XFlush(window_.display());
    grabbed_ = false;
}

void DragSource::end(bool dropped) {
    Display* display = window_.display();
    ungrab();
    {
        ui::XErrorTrap trap(display);
        if (XGetSelectionOwner(display, atoms_.selection) == source_)
            XSetSelectionOwner(display, atoms_.selection, None, CurrentTime);
    }
    phase_ = Phase::kIdle;
    target_ = {};
    std::function<void(bool)> done = std::move(done_);
    done_ = nullptr;
    if (done) done(dropped);
}

} // namespace plok
