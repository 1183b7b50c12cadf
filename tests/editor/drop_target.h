// A drop target for the drag-out tests, on an X connection of its own: a window that takes
// XDND drops and fetches what is dropped as text/uri-list. pump() handles what has arrived, so
// the same thread may also run the editor (as a host's own window would), or a child process
// may run it alone. It never blocks, except as kAcceptBlocking asks.
#pragma once

#include <chrono>
#include <string>

struct _XDisplay;

namespace plok::test {

class DropTarget {
  public:
    enum class Answer {
        kAccept,          // accepts, fetches the file, finishes
        kAcceptUnflagged, // the same, but finishes without the "taken" flag, as Qt targets do
        kNeverFinishes,   // accepts, fetches the file, then stops answering
        kRefuse,          // answers every position with a refusal
        kSilent,          // marked as a target but never answers
        // Like a Qt application: fetches the data while it handles every position and the
        // drop, and waits for it there (up to kFetchTimeout), then accepts and finishes.
        kAcceptBlocking,
    };
    static constexpr std::chrono::seconds kFetchTimeout{3};

    // A window at (x, y) on the root, width x height, marked XdndAware with version. With a
    // proxy, the window only names a second (unmapped) window that takes its messages.
    DropTarget(int x, int y, int width, int height, Answer answer, int version = 5,
               bool viaProxy = false);
    ~DropTarget();
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;

    bool isReady() const { return display_ != nullptr; }
    int fileDescriptor() const;
    void pump();

    // What the target saw.
    int enteredVersion = 0; // from XdndEnter; 0 before one arrived
    bool offeredUriList = false;
    bool messagesNamedTheTarget = true;  // every message's window field was the target window
    bool messagesMissedTheProxy = false; // with a proxy: a message reached the window itself
    int positions = 0;
    bool left = false;
    bool dropped = false;
    std::string uriList; // the fetched text/uri-list
    bool finished = false;
    // With kAcceptBlocking: a fetch that waited kFetchTimeout in vain, and when the drop's data
    // arrived.
    bool fetchTimedOut = false;
    std::chrono::steady_clock::time_point droppedDataAt;

  private:
    void clientMessage(const void* event);
    void selectionArrived(const void* event);
    void readUriList(const void* event);
    void fetch(unsigned long time);
    bool fetchAndWait(unsigned long time);
    void finish();
    void reply(unsigned long type, long flags, long action);

    _XDisplay* display_ = nullptr;
    _XDisplay* proxyDisplay_ = nullptr;
    unsigned long window_ = 0;
    unsigned long proxy_ = 0;
    unsigned long source_ = 0;
    Answer answer_;
    int version_;
};

// Percent-decodes a text/uri-list of one file:// URI back to its path; empty when it is not one.
std::string pathOfUriList(const std::string& uriList);

} // namespace plok::test
