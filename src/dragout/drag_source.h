// Dragging one file out of the editor into another window, over the X11 drag-and-drop protocol
// (XDND, version 5), as the drag source. The file is offered as a file:// URI in text/uri-list
// with the copy action only.
//
// The drag never runs a loop of its own: the editor shares the host's main thread with the
// host's windows, which are the likeliest drop target and must keep answering. A drag is a
// session driven by the editor window's event pump (the window's eventFilter, through which
// every X event of its connection passes first) and by tick() once per display frame; it never
// waits for another program's reply, and time-outs end it when a target stops answering.
//
// Main thread only, like the window.
#pragma once

#include <chrono>
#include <functional>
#include <string>

union _XEvent;

namespace plok::ui {
class Window;
}

namespace plok {

// The file:// URI of an absolute path: every byte but unreserved ASCII and "/" percent-encoded,
// so any UTF-8 (or other) byte string arrives intact.
std::string fileUri(const std::string& absolutePath);

class DragSource {
  public:
    // Hooks the window's event filter (passing on what it does not take to any filter that was
    // there before). The window must outlive this object.
    explicit DragSource(ui::Window& window);
    // Ends a drag still running, without calling its done: the pointer and keyboard are
    // released and the target told that the drag left.
    ~DragSource();
    DragSource(const DragSource&) = delete;
    DragSource& operator=(const DragSource&) = delete;

    // Starts dragging the file at path (UTF-8, made absolute) while the left button is held
    // over the window. done(dropped) is called once, from the window's event pump or tick(),
    // when the drag ends: dropped is true when the button was released over a target that
    // accepted the file, once the target is done with it (or did not say so in time). done
    // must not destroy this object. Returns false, and never calls done, when the drag cannot
    // start: an empty path, a window not shown, a drag already running, or a pointer grab that
    // the server refused.
    bool dragFileOut(const std::string& path, std::function<void(bool dropped)> done);

    // Once per display frame: ends a drag whose target stopped answering, whose button release
    // was never seen, or whose window went away.
    void tick();

    bool isDragging() const { return phase_ != Phase::kIdle; }

    // How long a released drag waits for the target's answer, then for its end of the drop.
    static constexpr std::chrono::milliseconds kStatusTimeout{1000};
    static constexpr std::chrono::milliseconds kFinishTimeout{5000};

  private:
    using Clock = std::chrono::steady_clock;
    enum class Phase {
        kIdle,
        kMoving,         // the button is held: targets are entered, left and asked
        kAwaitingStatus, // released while the target's answer was due
        kAwaitingFinish, // dropped: the target fetches the file and tells when it is done
    };
    // The protocol's atoms, interned when the first drag starts.
    struct Atoms {
        unsigned long aware = 0, proxy = 0, enter = 0, position = 0, status = 0, leave = 0,
                      drop = 0, finished = 0, selection = 0, copy = 0, uriList = 0, targets = 0;
    };
    struct Target {
        unsigned long window = 0; // the window under the pointer that takes drops
        unsigned long proxy = 0;  // where its messages go (itself when it has no proxy)
        int version = 0;
    };

    bool filter(const _XEvent& event);
    void pointerMoved(int rootX, int rootY, unsigned long time);
    void released(unsigned long time);
    void statusArrived(const _XEvent& event);
    void finishArrived(const _XEvent& event);
    void answerSelectionRequest(const _XEvent& event);

    Target targetAt(int rootX, int rootY);
    Target dropTargetOf(unsigned long window);
    unsigned long validProxy(unsigned long window);
    int awareVersion(unsigned long window);
    void sendPosition();
    void drop(unsigned long time);
    void send(long type, long d1, long d2, long d3, long d4);
    void leaveTarget();
    void ungrab();
    void end(bool dropped);

    ui::Window& window_;
    Atoms atoms_;
    std::function<bool(const _XEvent&)> previousFilter_;
    std::function<void(bool)> done_;
    std::string uriList_;
    unsigned long source_ = 0;
    Phase phase_ = Phase::kIdle;
    bool grabbed_ = false;
    Target target_;
    bool accepted_ = false;      // the target's last answer accepted the drop
    bool statusPending_ = false; // a position was sent and is not answered yet
    bool positionWaiting_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
    unsigned long lastTime_ = 0;
    Clock::time_point deadline_;
};

} // namespace plok
