// A stand-alone program's event loop for a window: what a plug-in host's fd and timer support
// do for the editor, done with poll.
//
// Main thread only.
#pragma once

#include "ui/window.h"

namespace plok::ui {

// Handles X events as they arrive and ticks the window about 60 times a second until it is
// closed (for a top-level window, by the window manager's close button).
void runUntilClosed(Window& window);

} // namespace plok::ui
