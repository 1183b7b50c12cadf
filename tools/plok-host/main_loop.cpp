#include "plok-host/main_loop.h"

#include <algorithm>
#include <vector>

namespace plok::host {

void MainLoop::runOnce(std::span<pollfd> own, Clock::duration maxWait) {
    const Clock::duration wait = std::min(fireDueTimers(), maxWait);
    out_.clear();
    instance_.serveMainThread(out_);
    waitForInput(own, wait);
}

// Calls every timer that is due, then returns how long until the next one.
Clock::duration MainLoop::fireDueTimers() {
    followTimers();
    const Clock::time_point now = Clock::now();
    for (auto& [id, due] : due_) {
        if (due > now) continue;
        due = now + periodOf(id);
        instance_.onTimer(id);
    }
    followTimers(); // a timer's callback may have changed the list
    Clock::duration wait = std::chrono::milliseconds(100);
    for (const auto& [id, due] : due_)
        wait = std::min(wait, std::max(Clock::duration::zero(), due - Clock::now()));
    return wait;
}

Clock::duration MainLoop::periodOf(clap_id id) const {
    for (const Timer& timer : host_.timers())
        if (timer.id == id) return std::chrono::milliseconds(timer.periodMs);
    return std::chrono::milliseconds(100);
}

// Follows the host's list of timers as the plug-in changes it.
void MainLoop::followTimers() {
    std::map<clap_id, Clock::time_point> current;
    for (const Timer& timer : host_.timers()) {
        const auto known = due_.find(timer.id);
        current[timer.id] = known != due_.end()
                                ? known->second
                                : Clock::now() + std::chrono::milliseconds(timer.periodMs);
    }
    due_ = std::move(current);
}

// Polls own and every descriptor the plug-in watches, for at most wait, and passes on to the
// plug-in what became ready of its own.
void MainLoop::waitForInput(std::span<pollfd> own, Clock::duration wait) {
    std::vector<pollfd> fds(own.begin(), own.end());
    for (const WatchedFd& watched : host_.watchedFds()) {
        short events = 0;
        if (watched.flags & CLAP_POSIX_FD_READ) events |= POLLIN;
        if (watched.flags & CLAP_POSIX_FD_WRITE) events |= POLLOUT;
        fds.push_back({watched.fd, events, 0});
    }
    // Rounded up: a wait under a millisecond must not become a poll that returns at once, or
    // the loop spins until the timer is due.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    const int ready = poll(fds.data(), fds.size(), int(ms));
    for (std::size_t i = 0; i < own.size(); ++i)
        own[i].revents = ready > 0 ? fds[i].revents : 0;
    if (ready <= 0) return;
    for (std::size_t i = own.size(); i < fds.size(); ++i) {
        clap_posix_fd_flags_t flags = 0;
        if (fds[i].revents & POLLIN) flags |= CLAP_POSIX_FD_READ;
        if (fds[i].revents & POLLOUT) flags |= CLAP_POSIX_FD_WRITE;
        if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= CLAP_POSIX_FD_ERROR;
        if (flags) instance_.onFd(fds[i].fd, flags);
    }
}

} // namespace plok::host
