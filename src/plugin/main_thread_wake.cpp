#include "plugin/main_thread_wake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace plok {

MainThreadWake::MainThreadWake() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

MainThreadWake::~MainThreadWake() {
    if (fd_ >= 0) close(fd_);
}

void MainThreadWake::signal() {
    if (fd_ < 0 || signalled_.exchange(true)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one); // cannot fill up
}

// Read first, then clear: cleared first, a signal in between would have its write read here
// and leave the flag set, and no later signal would write again.
void MainThreadWake::take() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count); // EAGAIN when none
    signalled_.store(false);
}

} // namespace plok
