#include "drop_target.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace plok::test {
namespace {

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

} // namespace

DropTarget::DropTarget(int x, int y, int width, int height, Answer answer, int version,
                       bool viaProxy)
    : display_(XOpenDisplay(nullptr)), answer_(answer), version_(version) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, unsigned(width),
                                  unsigned(height), 0, 0, 0x404040);
    unsigned long receiver = window_;
    Display* receiverDisplay = display_;
    if (viaProxy) { // on a connection of its own, to tell which window the messages reached
        proxyDisplay_ = XOpenDisplay(nullptr);
        receiverDisplay = proxyDisplay_;
        proxy_ = XCreateSimpleWindow(proxyDisplay_, DefaultRootWindow(proxyDisplay_), 0, 0, 1, 1, 0,
                                     0, 0);
        XChangeProperty(display_, window_, atom(display_, "XdndProxy"), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&proxy_), 1);
        XChangeProperty(proxyDisplay_, proxy_, atom(proxyDisplay_, "XdndProxy"), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&proxy_), 1);
        receiver = proxy_;
        XSync(proxyDisplay_, False);
    }
    const long aware = version;
    XChangeProperty(receiverDisplay, receiver, atom(display_, "XdndAware"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&aware), 1);
    XSync(receiverDisplay, False);
    XMapWindow(display_, window_);
    XSync(display_, False);
}

DropTarget::~DropTarget() {
    if (proxyDisplay_) XCloseDisplay(proxyDisplay_);
    if (display_) XCloseDisplay(display_);
}

int DropTarget::fileDescriptor() const {
    return ConnectionNumber(display_);
}

void DropTarget::pump() {
    while (proxyDisplay_ && XPending(proxyDisplay_) > 0) {
        XEvent event;
        XNextEvent(proxyDisplay_, &event);
        if (event.type == ClientMessage) clientMessage(&event);
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage) {
            if (proxy_) messagesMissedTheProxy = true;
            clientMessage(&event);
        }
        if (event.type == SelectionNotify) selectionArrived(&event);
    }
}

void DropTarget::clientMessage(const void* xevent) {
    const XClientMessageEvent& message = static_cast<const XEvent*>(xevent)->xclient;
    if (message.window != window_) messagesNamedTheTarget = false;
    const Atom type = message.message_type;
    source_ = ::Window(message.data.l[0]);
    if (type == atom(display_, "XdndEnter")) {
        enteredVersion = int(message.data.l[1] >> 24);
        for (int i = 2; i < 5; ++i)
            if (Atom(message.data.l[i]) == atom(display_, "text/uri-list")) offeredUriList = true;
    } else if (type == atom(display_, "XdndPosition")) {
        ++positions;
        if (answer_ == Answer::kSilent) return;
        const bool fetched =
            answer_ != Answer::kAcceptBlocking || fetchAndWait(Time(message.data.l[3]));
        const bool accept = fetched && answer_ != Answer::kRefuse && offeredUriList &&
                            Atom(message.data.l[4]) == atom(display_, "XdndActionCopy");
        reply(atom(display_, "XdndStatus"), accept ? 1 : 0,
              accept ? long(atom(display_, "XdndActionCopy")) : 0);
    } else if (type == atom(display_, "XdndLeave")) {
        left = true;
    } else if (type == atom(display_, "XdndDrop")) {
        dropped = true;
        if (answer_ != Answer::kAcceptBlocking) {
            fetch(Time(message.data.l[2]));
        } else if (fetchAndWait(Time(message.data.l[2]))) {
            droppedDataAt = std::chrono::steady_clock::now();
            finish();
        }
    }
}

void DropTarget::fetch(unsigned long time) {
    XConvertSelection(display_, atom(display_, "XdndSelection"), atom(display_, "text/uri-list"),
                      atom(display_, "PLOK_TEST_DROP"), window_, time);
    XFlush(display_);
}

// Asks for the data and waits for it, leaving every other event in the queue, as Qt does.
bool DropTarget::fetchAndWait(unsigned long time) {
    uriList.clear();
    fetch(time);
    const auto deadline = std::chrono::steady_clock::now() + kFetchTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        if (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
            readUriList(&event);
            return true;
        }
        pollfd ready{ConnectionNumber(display_), POLLIN, 0};
        poll(&ready, 1, 5);
    }
    fetchTimedOut = true;
    return false;
}

void DropTarget::selectionArrived(const void* xevent) {
    readUriList(xevent);
    if (answer_ != Answer::kNeverFinishes) finish();
}

void DropTarget::readUriList(const void* xevent) {
    const XSelectionEvent& selection = static_cast<const XEvent*>(xevent)->xselection;
    if (selection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, window_, selection.property, 0, 1 << 16, True, AnyPropertyType,
                           &type, &format, &count, &remaining, &data);
        if (data && format == 8) uriList.assign(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
    }
}

void DropTarget::finish() {
    const bool taken =
        !uriList.empty() && (answer_ == Answer::kAccept || answer_ == Answer::kAcceptBlocking);
    reply(atom(display_, "XdndFinished"), taken ? 1 : 0,
          taken ? long(atom(display_, "XdndActionCopy")) : 0);
    finished = true;
}

// XdndStatus carries the action in its fifth item (after an empty rectangle), XdndFinished in
// its third.
void DropTarget::reply(unsigned long type, long flags, long action) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display_;
    event.xclient.window = source_;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(window_);
    event.xclient.data.l[1] = flags;
    event.xclient.data.l[type == atom(display_, "XdndStatus") ? 4 : 2] = action;
    XSendEvent(display_, source_, False, NoEventMask, &event);
    XFlush(display_);
}

std::string pathOfUriList(const std::string& uriList) {
    const std::string prefix = "file://";
    if (uriList.rfind(prefix, 0) != 0 || uriList.size() < prefix.size() + 2) return {};
    if (uriList.substr(uriList.size() - 2) != "\r\n") return {};
    const std::string uri = uriList.substr(prefix.size(), uriList.size() - prefix.size() - 2);
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        if (i + 2 >= uri.size()) return {};
        path += char(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return path;
}

} // namespace plok::test
