// Owning the CLIPBOARD selection: a copied text, served to whichever program pastes it.
//
// It is served from a thread of its own with an X connection of its own, for the reason the
// drag has one: a Qt host that pastes waits on its main thread for the owner's answer, and the
// editor runs on that same thread, so an owner that needed it could never answer.
//
// A ClipboardOwner belongs to the editor's thread. offer never waits for the owning thread;
// the destructor stops it and joins, which takes a few milliseconds. A program that copies
// something else ends the ownership; the text is then let go.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace plok::dragout {

class ClipboardOwner {
  public:
    ClipboardOwner() = default;
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Makes text the CLIPBOARD's content on the X display displayName, replacing what an
    // earlier offer put there. The thread starts on the first offer (again after its connection
    // failed). False when the display name is empty or the thread cannot start.
    bool offer(const std::string& displayName, std::string text);

    // Whether the thread owns the CLIPBOARD now (a while after an offer, until another program
    // copies).
    bool owns() const { return owns_.load(std::memory_order_acquire); }

    // What the editor's thread hands the owning thread, under the mutex.
    struct Handover {
        std::mutex mutex;
        std::string text;
        bool fresh = false;   // text is not taken yet
        bool stopped = false; // the thread is to end
    };

  private:
    void serve(const std::string& displayName, int wakeFd); // the owning thread
    void wake();
    void stop();

    std::thread thread_;
    int wakeFd_ = -1; // an eventfd the thread watches beside its X connection
    std::string displayName_;
    std::atomic<bool> running_{false}; // cleared by the thread as it ends
    Handover handover_;
    std::atomic<bool> owns_{false}; // set by the thread
};

} // namespace plok::dragout
