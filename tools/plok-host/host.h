// The host side that plok-host and the plug-in tests give a plug-in: the clap_host_t record and
// the extensions a plug-in may ask for (log, thread check, params, note ports, note name, state,
// gui, timer support, posix fd support, preset load).
//
// The thread that makes the host is its main thread. A thread inside an AudioScope plays the
// host's audio thread (the main thread itself, offline, or a real audio thread): the thread
// check answers by that role, as a real host's would.
#pragma once

#include "clap/ext.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace plok::host {

struct HostConfig {
    // What the host's note-ports extension reports; 0 leaves the extension out.
    std::uint32_t noteDialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    bool paramsExtension = true;
    bool noteNameExtension = true;
    bool partialParams = false;    // offer a params extension without request_flush
    bool ignoresCallbacks = false; // never answer request_callback, as some hosts do
    bool timerSupport = true;
    bool posixFdSupport = true;
    // How many descriptor registrations the host takes before it refuses every further one.
    std::uint32_t fdRegistrationsTaken = UINT32_MAX;
};

// A timer the plug-in registered: the host calls on_timer about every periodMs.
struct Timer {
    clap_id id;
    std::uint32_t periodMs;
};

// A file descriptor the plug-in asked the host to watch, and for what.
struct WatchedFd {
    int fd;
    clap_posix_fd_flags_t flags;
};

// A preset-load outcome the plug-in told the host of: loaded, or on_error with its message.
struct PresetLoadReport {
    bool loaded = false;
    std::uint32_t locationKind = 0;
    std::string location; // empty for null
    std::string loadKey;  // empty for null
    std::string message;  // on_error's; empty when loaded
};

struct LogEntry {
    clap_log_severity severity;
    std::string message;
};

class Host {
  public:
    explicit Host(HostConfig config = {});
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const clap_host_t* clapHost() const { return &host_; }

    // While one exists, the calling thread plays the host's audio thread.
    class AudioScope {
      public:
        explicit AudioScope(Host& host) : host_(host) {
            host_.audioThread_ = std::this_thread::get_id();
        }
        ~AudioScope() { host_.audioThread_ = std::thread::id(); }
        AudioScope(const AudioScope&) = delete;
        AudioScope& operator=(const AudioScope&) = delete;

      private:
        Host& host_;
    };

    // Whether the plug-in asked for on_main_thread / a parameter flush since the last call.
    bool takeCallbackRequest() { return callbackRequested_.exchange(false); }
    bool takeFlushRequest() { return flushRequested_.exchange(false); }

    // The timers and descriptors the plug-in has registered and not yet unregistered. Main
    // thread.
    const std::vector<Timer>& timers() const { return timers_; }
    const std::vector<WatchedFd>& watchedFds() const { return fds_; }

    // The sizes the plug-in's editor asked for with request_resize, in order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;

    // Everything the plug-in wrote to the log, and the rescans it asked for.
    std::vector<LogEntry> logs;
    std::vector<std::uint32_t> rescans;
    int dirtyMarks = 0;      // the state extension's mark_dirty calls
    int noteNameChanges = 0; // the note-name extension's changed calls
    std::vector<PresetLoadReport> presetLoads;
    // Calls the plug-in made on a thread the standard forbids for them.
    std::vector<std::string> violations;

  private:
    bool onMainThread() const;
    bool onAudioThread() const;
    static Host& from(const clap_host_t* host);
    static const void* getExtension(const clap_host_t* host, const char* id);
    // Records a violation when the caller is not on the main thread; false then.
    bool checkMainThread(const char* call);
    bool registerTimer(std::uint32_t periodMs, clap_id* id);
    bool unregisterTimer(clap_id id);
    bool registerFd(int fd, clap_posix_fd_flags_t flags);
    bool modifyFd(int fd, clap_posix_fd_flags_t flags);
    bool unregisterFd(int fd);

    HostConfig config_;
    clap_host_t host_;
    std::thread::id thread_ = std::this_thread::get_id();
    std::atomic<std::thread::id> audioThread_{};
    std::vector<Timer> timers_;
    clap_id nextTimerId_ = 1;
    std::vector<WatchedFd> fds_;
    std::uint32_t fdRegistrations_ = 0;
    std::atomic<bool> callbackRequested_{false};
    std::atomic<bool> flushRequested_{false};
};

} // namespace plok::host
