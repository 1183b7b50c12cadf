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

int handle(Display* display, XErrorEvent* error) {
    const auto end = trapped.begin() + std::min(depth, kDeepest);
    if (std::find(trapped.begin(), end, display) != end || !processHandler) return 0;
    return processHandler(display, error);
}

} // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    if (!display_) return;
    if (depth == 0) processHandler = XSetErrorHandler(handle);
    if (depth < kDeepest) trapped[depth] = display_;
    ++depth;
}

XErrorTrap::~XErrorTrap() {
    if (!display_) return;
    // Only a connection with requests still unanswered needs the round trip.
    if (XNextRequest(display_) - 1 > LastKnownRequestProcessed(display_)) XSync(display_, False);
    if (--depth == 0) XSetErrorHandler(processHandler);
}

} // namespace plok::ui
