// A file dragged out of the editor by a tile, as the drag tile and the sheet row both do: the
// drag starts from the tile's window and runs on a thread of its own; the tile follows it once
// a frame and shows how it ended.
//
// Main thread only.
#pragma once

#include "dragout/drag_source.h"
#include "ui/frame.h"

#include <string>

namespace plok::editor {

class FileDrag {
  public:
    // Drags the file at path out of tile's window, which lets the pointer go to the drag. False
    // when the window is not shown or a drag still runs.
    bool start(ui::Frame& tile, const std::string& path);

    // From tile's frameTick: "DROPPED" or "CANCELLED" once the drag has ended, else null. While
    // a drag runs it asks for the next frame, where its end is learnt, and a drag that outlives
    // its window is cancelled.
    const char* follow(ui::Frame& tile);

    bool isDragging() const { return source_.isDragging(); }

  private:
    dragout::DragSource source_;
};

} // namespace plok::editor
