// How a drag out of the editor ended: what the drag's thread hands the editor's.
#pragma once

namespace plok::dragout {

enum class DragEnd {
    kNone,      // no drag has ended since the last takeEnd
    kDropped,   // released over a target that took the file
    kCancelled, // released elsewhere, refused, Escape, a refused grab, a time-out or cancel()
};

} // namespace plok::dragout
