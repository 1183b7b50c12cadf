#include "plugin/hosted_editor.h"

#include "editor/editor.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace plok {
namespace {

constexpr long kFrameNanoseconds = 16'666'667; // 60 frames a second
// A host timer's period for a host that watches no descriptors: about a frame.
constexpr std::uint32_t kFrameMs = 16;

// Half a second of frames that paint nothing stops the frames: by then a stopped transport has
// taken its playhead away and every fade has ended.
constexpr int kFramesBeforeStill = 30;

// The editor's frame clock: a timerfd the host watches, readable once per frame while it runs.
class FrameTimer {
  public:
    FrameTimer() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}
    ~FrameTimer() {
        if (fd_ >= 0) close(fd_);
    }
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    int fd() const { return fd_; }
    bool running() const { return running_; }

    void start() {
        if (running_) return;
        const timespec period{0, kFrameNanoseconds};
        arm({period, period});
        running_ = true;
    }
    void stop() {
        if (!running_) return;
        arm({});
        running_ = false;
    }
    // Makes the descriptor quiet until the next frame is due; frames missed meanwhile are one.
    void take() {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const ssize_t n = read(fd_, &expirations, sizeof expirations);
    }

  private:
    void arm(const itimerspec& timing) { timerfd_settime(fd_, 0, &timing, nullptr); }

    int fd_;
    bool running_ = false;
};

// How the host drives the editor: its descriptors (the X connection's and the frame timer's),
// or, for a host that watches none, a host timer of about a frame.
struct EditorDrive {
    std::unique_ptr<FrameTimer> frames; // null when a host timer drives the editor
    clap_id timer = CLAP_INVALID_ID;
};

class X11Editor final : public HostedEditor {
  public:
    X11Editor(const HostProxy& host, std::unique_ptr<editor::EditorWindow> window,
              EditorDrive drive)
        : host_(host), window_(std::move(window)), fd_(window_->fileDescriptor()),
          frames_(std::move(drive.frames)), timer_(drive.timer) {
        // The editor never changes its own size today; if it does, the host follows.
        window_->onContentsResized = [this] {
            host_.requestResize(std::uint32_t(window_->nativeWidth()),
                                std::uint32_t(window_->nativeHeight()));
        };
        startFrames(); // the first frame paints the window
    }

    // The host stops calling before the window and its connection go.
    ~X11Editor() override { unregister(); }

    // The editor is embedded only: window 0 would make it a top-level window of its own.
    bool setParent(unsigned long x11Window) override {
        const bool shown = x11Window != 0 && window_->show(x11Window);
        startFrames();
        return shown;
    }
    void setShown(bool shown) override {
        window_->setMapped(shown);
        startFrames();
    }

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
        startFrames();
        return window_->setNativeWindowSize(toInt(width), toInt(height));
    }

    void onFd(int fd, clap_posix_fd_flags_t) override {
        if (registered_ && frames_ && fd == fd_) {
            window_->processEvents();
            startFrames();
        } else if (registered_ && frames_ && fd == frames_->fd()) {
            frames_->take();
            frame();
        }
        letGoOfABrokenConnection();
    }

    // The timer does the work of both descriptors: it reads what the X connection has, then
    // paints a frame (which paints only what changed).
    bool onTimer(clap_id timerId) override {
        if (!registered_ || frames_ || timerId != timer_) return false;
        window_->processEvents();
        window_->tick();
        letGoOfABrokenConnection();
        return true;
    }

    void showChanges() override { startFrames(); }
    void showExport(const ExportOutcome& outcome) override {
        window_->face().showExport(outcome);
        startFrames();
    }

  private:
    // The window refuses what is too large; the conversion must not make it small.
    static int toInt(std::uint32_t value) {
        return int(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
    }

    // A host timer ticks while the editor is open: only the frame timer starts and stops.
    void startFrames() {
        if (!registered_ || !frames_) return;
        stillFrames_ = 0;
        frames_->start();
    }

    // A frame that paints nothing leaves no X event unread (it begins with reading them all and
    // sends nothing), so stopping after it misses no input.
    void frame() {
        stillFrames_ = window_->tick() ? 0 : stillFrames_ + 1;
        if (stillFrames_ >= kFramesBeforeStill) frames_->stop();
    }

    void unregister() {
        if (!registered_) return;
        registered_ = false;
        if (frames_) {
            frames_->stop();
            host_.unregisterPosixFd(frames_->fd());
            host_.unregisterPosixFd(fd_);
        } else {
            host_.unregisterTimer(timer_);
        }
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
    std::unique_ptr<FrameTimer> frames_;
    clap_id timer_;
    int stillFrames_ = 0;    // frames in a row that painted nothing
    bool registered_ = true; // the two descriptors, or the host timer
};

// The host watches the X connection and the frame timer; false, with nothing left registered,
// when it cannot or will not.
bool watchDescriptors(const HostProxy& host, int xFd, const FrameTimer& frames) {
    if (!host.hasPosixFdSupport() || frames.fd() < 0) return false;
    if (!host.registerPosixFd(xFd, CLAP_POSIX_FD_READ)) return false;
    if (host.registerPosixFd(frames.fd(), CLAP_POSIX_FD_READ)) return true;
    host.unregisterPosixFd(xFd);
    return false;
}

} // namespace

std::unique_ptr<HostedEditor> openEditor(const HostProxy& host, editor::Ctx ctx,
                                         std::string& whyNot) {
    if (!host.hasPosixFdSupport() && !host.hasTimerSupport()) {
        whyNot = "the host offers neither posix fd support nor timer support, one of which the "
                 "editor needs to run on its main thread";
        return nullptr;
    }
    auto window = createEditor(std::move(ctx));
    const int fd = window->fileDescriptor();
    if (fd < 0) {
        whyNot = window->connectionError();
        return nullptr;
    }
    EditorDrive drive;
    drive.frames = std::make_unique<FrameTimer>();
    if (!watchDescriptors(host, fd, *drive.frames)) {
        drive.frames.reset();
        if (!host.hasTimerSupport() || !host.registerTimer(kFrameMs, drive.timer)) {
            whyNot = "the host would neither watch the editor's descriptors nor give it a timer";
            return nullptr;
        }
    }
    return std::make_unique<X11Editor>(host, std::move(window), std::move(drive));
}

} // namespace plok
