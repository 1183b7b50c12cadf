#include "plugin/hosted_editor.h"

#include "editor/editor.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace plok {
namespace {

constexpr std::uint32_t kFrameMilliseconds = 16; // about 60 frames a second

// A still editor (nothing painted for half a second: transport stopped, no pointer moving, no
// animation) looks only ten times a second, because each wake-up of the host's main thread
// costs. A host's parameter change still shows within 100 ms; X input brings the frame rate
// back at once, and so does a slow frame that paints.
constexpr std::uint32_t kStillMilliseconds = 100;
constexpr int kFramesBeforeStill = 30;

class X11Editor final : public HostedEditor {
  public:
    X11Editor(const HostProxy& host, std::unique_ptr<editor::EditorWindow> window, clap_id timer)
        : host_(host), window_(std::move(window)), fd_(window_->fileDescriptor()), timer_(timer) {
        // The editor never changes its own size today; if it does, the host follows.
        window_->onContentsResized = [this] {
            host_.requestResize(std::uint32_t(window_->nativeWidth()),
                                std::uint32_t(window_->nativeHeight()));
        };
    }

    // The host stops calling before the window and its connection go.
    ~X11Editor() override { unregister(); }

    // The editor is embedded only: window 0 would make it a top-level window of its own.
    bool setParent(unsigned long x11Window) override {
        return x11Window != 0 && window_->show(x11Window);
    }
    void setShown(bool shown) override { window_->setMapped(shown); }

    void size(std::uint32_t& width, std::uint32_t& height) const override {
        width = std::uint32_t(window_->nativeWidth());
        height = std::uint32_t(window_->nativeHeight());
    }

    void adjustSize(std::uint32_t& width, std::uint32_t& height) const override {
        int w = toInt(width), h = toInt(height);
        window_->adjustWindowDimensions(w, h, true, true);
        width = std::uint32_t(w);
        height = std::uint32_t(h);
    }

    bool setSize(std::uint32_t width, std::uint32_t height) override {
        return window_->setNativeWindowSize(toInt(width), toInt(height));
    }

    void onTimer(clap_id timerId) override {
        if (registered_ && timerId == timer_) {
            unregisterRetiredTimer();
            const bool painted = window_->tick();
            stillFrames_ = painted ? 0 : stillFrames_ + 1;
            if (painted)
                setFramePeriod(kFrameMilliseconds);
            else if (stillFrames_ >= kFramesBeforeStill)
                setFramePeriod(kStillMilliseconds);
        }
        letGoOfABrokenConnection();
    }

    void onFd(int fd, clap_posix_fd_flags_t) override {
        if (registered_ && fd == fd_) {
            window_->processEvents();
            stillFrames_ = 0;
            setFramePeriod(kFrameMilliseconds);
            unregisterRetiredTimer(); // no timer's own callback here
        }
        letGoOfABrokenConnection();
    }

  private:
    // The window refuses what is too large; the conversion must not make it small.
    static int toInt(std::uint32_t value) {
        return int(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
    }

    // Swaps the frame timer for one of another period: the new one first, so that a host that
    // refuses it leaves the editor running on the old one (a refused slow-down is asked again
    // only after another still half second). The old one is retired, not unregistered: the swap
    // may happen inside its own callback, where a host may not take losing it; it goes at the
    // new one's first call or the next input.
    void setFramePeriod(std::uint32_t period) {
        if (period == period_ || window_->connectionLost()) return;
        clap_id next = CLAP_INVALID_ID;
        if (!host_.registerTimer(period, next)) {
            stillFrames_ = 0;
            return;
        }
        unregisterRetiredTimer();
        retired_ = timer_;
        timer_ = next;
        period_ = period;
    }

    void unregisterRetiredTimer() {
        if (retired_ == CLAP_INVALID_ID) return;
        host_.unregisterTimer(retired_);
        retired_ = CLAP_INVALID_ID;
    }

    void unregister() {
        if (!registered_) return;
        registered_ = false;
        unregisterRetiredTimer();
        host_.unregisterTimer(timer_);
        host_.unregisterPosixFd(fd_);
    }

    // A broken connection's descriptor stays readable: the host would call on it forever. The
    // editor stays closed until the host opens it again; the plug-in plays on.
    void letGoOfABrokenConnection() {
        if (!registered_ || !window_->connectionLost()) return;
        unregister();
        const std::string message = "PLOK's editor lost its connection to the X display \"" +
                                    window_->displayName() + "\" and closed";
        host_.log(CLAP_LOG_WARNING, message.c_str());
    }

    const HostProxy& host_;
    std::unique_ptr<editor::EditorWindow> window_;
    int fd_;
    clap_id timer_;
    clap_id retired_ = CLAP_INVALID_ID; // the frame timer before the last swap, until it goes
    std::uint32_t period_ = kFrameMilliseconds;
    int stillFrames_ = 0;    // frames in a row that painted nothing
    bool registered_ = true; // the timer and the descriptor
};

} // namespace

std::unique_ptr<HostedEditor> openEditor(const HostProxy& host, editor::Ctx ctx,
                                         std::string& whyNot) {
    if (!host.hasTimerSupport() || !host.hasPosixFdSupport()) {
        whyNot = "the host offers no timer support or no posix fd support, which the editor "
                 "needs to run on its main thread";
        return nullptr;
    }
    auto window = createEditor(std::move(ctx));
    const int fd = window->fileDescriptor();
    if (fd < 0) {
        whyNot = window->connectionError();
        return nullptr;
    }
    if (!host.registerPosixFd(fd, CLAP_POSIX_FD_READ)) {
        whyNot = "the host refused to watch the editor's X connection";
        return nullptr;
    }
    clap_id timer = CLAP_INVALID_ID;
    if (!host.registerTimer(kFrameMilliseconds, timer)) {
        host.unregisterPosixFd(fd);
        whyNot = "the host refused the editor's frame timer";
        return nullptr;
    }
    return std::make_unique<X11Editor>(host, std::move(window), timer);
}

} // namespace plok
