// The descriptor that wakes the host's main thread when there is work for it (an export to
// serve, a change the editor must show), for hosts that watch descriptors through
// posix-fd-support: while there is none, the host has nothing of ours to wake for.
//
// An eventfd. Any thread may signal it, the audio thread included: a signal never blocks, and
// only the first signal after the main thread took the last one writes, so a thread that
// signals every block makes one system call per wake-up, not one per block.
#pragma once

#include <atomic>

namespace plok {

class MainThreadWake {
  public:
    MainThreadWake();  // fd() is -1 when the system gives no eventfd
    ~MainThreadWake(); // after the host stopped watching fd()
    MainThreadWake(const MainThreadWake&) = delete;
    MainThreadWake& operator=(const MainThreadWake&) = delete;

    int fd() const { return fd_; }

    // Makes fd() readable. Any thread; never blocks.
    void signal();
    // Makes fd() quiet again. Main thread, when fd() was readable, before it looks for the
    // work: a signal that comes meanwhile either finds the work already looked for or writes
    // again.
    void take();

  private:
    int fd_;
    std::atomic<bool> signalled_{false};
};

} // namespace plok
