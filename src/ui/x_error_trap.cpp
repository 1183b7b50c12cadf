#include "ui/x_error_trap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <array>

namespace plok::ui {
namespace {

// The connections of the traps alive now, innermost last.
constexpr int kDeepest = 8;
std::array<Display*, kDeepest> trapped{};
int depth = 0;
XErrorHandler processHandler = nullptr;
XIOErrorHandler processIOHandler = nullptr;

bool isTrapped(Display* display) {
    const auto end = trapped.begin() + std::min(depth, kDeepest);
    return std::find(trapped.begin(), end, display) != end;
}

int handle(Display* display, XErrorEvent* error) {
    if (isTrapped(display) || !processHandler) return 0;
    return processHandler(display, error);
}

// Returning hands a trapped connection to its own exit handler.
int handleIO(Display* display) {
    if (isTrapped(display) || !processIOHandler) return 0;
    return processIOHandler(display);
}

void enter(Display* display) {
    if (depth == 0) {
        processHandler = XSetErrorHandler(handle);
        processIOHandler = XSetIOErrorHandler(handleIO);
    }
    if (depth < kDeepest) trapped[depth] = display;
    ++depth;
}

void leave() {
    if (--depth > 0) return;
    XSetErrorHandler(processHandler);
    XSetIOErrorHandler(processIOHandler);
}

} // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    if (display_) enter(display_);
}

XErrorTrap::~XErrorTrap() {
    if (!display_) return;
    // Only a connection with requests still unanswered needs the round trip; a broken one
    // returns at once.
    if (XNextRequest(display_) - 1 > LastKnownRequestProcessed(display_)) XSync(display_, False);
    leave();
}

void closeDisplayTrapped(Display* display) {
    if (!display) return;
    enter(display);
    XCloseDisplay(display);
    leave();
}

} // namespace plok::ui
