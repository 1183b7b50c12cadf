// Dragging one file out of the editor into another window, over the X11 drag-and-drop protocol
// (XDND, version 5), as the drag source. The file is offered as a file:// URI in text/uri-list
// with the copy action only.
//
// The drag runs on a thread of its own with an X connection of its own. The likeliest drop
// target is the host's own window, served by the host's main thread, which is also the editor's
// thread: Qt targets fetch the data while they handle the drag's messages and wait for it on
// that thread. A source that needed that thread could answer only once they had given up.
//
// A DragSource belongs to the editor's thread. start, takeEnd and isDragging never wait for the
// drag; cancel and the destructor end a running drag and join its thread, which takes a few
// milliseconds.
#pragma once

#include "dragout/drag_end.h"

#include <atomic>
#include <string>
#include <thread>

namespace plok::dragout {

// The file:// URI of an absolute path: every byte but unreserved ASCII and "/" percent-encoded,
// so any UTF-8 (or other) byte string arrives intact.
std::string fileUri(const std::string& absolutePath);

class DragSource {
  public:
    DragSource() = default;
    ~DragSource();
    DragSource(const DragSource&) = delete;
    DragSource& operator=(const DragSource&) = delete;

    // Starts dragging the file at path (UTF-8, made absolute) on the X display displayName
    // while the left button is held. The caller's own connection must have let the pointer go
    // (the implicit grab of the press that began the drag): the drag grabs it on its own
    // connection, and a grab the server refuses ends the drag as cancelled. Returns false when
    // a drag is still running or its end not yet taken, or the path is empty.
    bool start(const std::string& displayName, const std::string& path);

    // The end of the last drag, once, after its thread has finished; kNone before that.
    DragEnd takeEnd();

    // Ends a running drag (the target told that the drag left, the grabs released) and joins
    // its thread; takeEnd then says how it ended. Does nothing when no drag runs.
    void cancel();

    // From start until takeEnd has taken the drag's end.
    bool isDragging() const { return busy_; }

  private:
    void join();

    std::thread thread_;
    bool busy_ = false;
    int cancelFd_ = -1; // an eventfd the drag thread watches beside its X connection
    std::atomic<DragEnd> end_{DragEnd::kNone}; // set by the drag thread as it finishes
};

} // namespace plok::dragout
