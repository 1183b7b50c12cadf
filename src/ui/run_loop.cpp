#include "ui/run_loop.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace plok::ui {

void runUntilClosed(Window& window) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto nextTick = Clock::now();
    while (window.isShown()) {
        // Rounded up, so that the last part of a millisecond is slept, not spun.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextTick - Clock::now());
        pollfd connection{window.fileDescriptor(), POLLIN, 0};
        poll(&connection, 1, int(std::max<long long>(0, wait.count())));
        window.processEvents();
        if (Clock::now() >= nextTick) {
            window.tick();
            nextTick = Clock::now() + kFrame;
        }
    }
}

} // namespace plok::ui
