#include "plok-host/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plok::host {
namespace {

int gSignalPipe = -1; // the write end of the open SignalPipe, for its handler

void onSignal(int) {
    const int saved = errno;
    const char byte = SignalPipe::kSignalByte;
    if (write(gSignalPipe, &byte, 1) < 0) {
        // a full pipe has its wake-up already
    }
    errno = saved;
}

} // namespace

bool SignalPipe::open() {
    if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    gSignalPipe = fds_[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
    return true;
}

SignalPipe::~SignalPipe() {
    if (fds_[0] < 0) return;
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    gSignalPipe = -1;
    close(fds_[0]);
    close(fds_[1]);
}

bool SignalPipe::takeSignal() {
    bool signalled = false;
    char bytes[64];
    ssize_t n = 0;
    while ((n = read(fds_[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            signalled |= bytes[i] == kSignalByte;
    return signalled;
}

} // namespace plok::host
