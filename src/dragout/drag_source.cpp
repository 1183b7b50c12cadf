/*
 * Runs one XDND drag at a time on a thread of its own. start resolves the path, makes an eventfd
 * and launches runXdndDrag with a one-line URI list, and the thread stores its DragEnd in end_.
 * takeEnd joins once that end is set and hands it back once; cancel writes to the eventfd so that
 * the drag ends, then joins, leaving busy_ for takeEnd to clear.
 */
#include "dragout/drag_source.h"

#include "dragout/xdnd_drag.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace plok::dragout {

DragSource::~DragSource() {
    cancel();
}

bool DragSource::start(const std::string& displayName, const std::string& path) {
    if (path.empty() || busy_) return false;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return false;
    cancelFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancelFd_ < 0) return false;
    // Reset before the thread starts, so takeEnd cannot return the previous drag's end.
    end_.store(DragEnd::kNone);
    // Each text/uri-list entry ends in CRLF.
    std::string uriList = fileUri(absolute.string()) + "\r\n";
    thread_ = std::thread([this, displayName, uriList = std::move(uriList), fd = cancelFd_] {
        end_.store(runXdndDrag(displayName, uriList, fd), std::memory_order_release);
    });
    busy_ = true;
    return true;
}

DragEnd DragSource::takeEnd() {
    if (!busy_ || end_.load(std::memory_order_acquire) == DragEnd::kNone) return DragEnd::kNone;
    join();
    busy_ = false;
    return end_.exchange(DragEnd::kNone);
}

void DragSource::cancel() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    (void)!write(cancelFd_, &one, sizeof one);
    join();
}

// The drag thread always stores its end before it returns.
void DragSource::join() {
    if (!thread_.joinable()) return;
    thread_.join();
    close(cancelFd_);
    cancelFd_ = -1;
}

} // namespace plok::dragout
