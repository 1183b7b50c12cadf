// SIGINT and SIGTERM as a byte in a pipe, so that a live run's main loop wakes in its poll and
// ends cleanly (deactivated, state saved, window closed) instead of the program dying mid-run.
#pragma once

#include <signal.h>

namespace plok::host {

// While open, SIGINT and SIGTERM write kSignalByte to the pipe. The handlers are installed
// whatever the inherited disposition: a program started with & from a script begins with SIGINT
// ignored, and must still end at one. The previous handlers come back when it goes. One at a
// time. Main thread.
class SignalPipe {
  public:
    static constexpr char kSignalByte = 's';

    SignalPipe() = default;
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;
    ~SignalPipe();

    // False when the pipe cannot be made; no handler is installed then.
    bool open();
    // Readable when a byte is waiting: the end to poll.
    int readFd() const { return fds_[0]; }
    // The end that others may write to as well (any byte other than kSignalByte wakes the loop
    // without asking it to end).
    int writeFd() const { return fds_[1]; }
    // Empties the pipe: true when a signal asked to end.
    bool takeSignal();

  private:
    int fds_[2] = {-1, -1};
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

} // namespace plok::host
