// One XDND drag as the source, run to its end on the calling thread over an X connection of its
// own (xcb: thread-safe, and its errors come back on that connection alone, so the process's
// Xlib error handlers, the host's and the editor's, are never touched).
//
// The drag grabs the pointer and the keyboard, owns XdndSelection with a small window of its
// own, and sends enter, position, leave and drop to the window under the pointer that takes
// drops (through its proxy when it names a valid one). It answers a request for the selection
// at once, whatever phase it is in, so a target that waits for the data while handling a
// message gets it. It ends on the button's release (once the target has answered, then taken
// the file, or after a time-out), on Escape, when the button turns out to be up without a
// release (a lost grab), when cancelFd becomes readable, or when the connection fails.
#pragma once

#include "dragout/drag_end.h"

#include <chrono>
#include <string>

namespace plok::dragout {

// How long a released drag waits for the target's answer, then for its end of the drop.
inline constexpr std::chrono::milliseconds kStatusTimeout{1000};
inline constexpr std::chrono::milliseconds kFinishTimeout{5000};

// Drags uriList (one "file://...\r\n" line) on the X display displayName. Returns kDropped when
// the button was released over a target that accepted the file, once the target said it is
// done with it (or did not say so in time); kCancelled otherwise. Any thread.
DragEnd runXdndDrag(const std::string& displayName, const std::string& uriList, int cancelFd);

} // namespace plok::dragout
