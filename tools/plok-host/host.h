// The host side that plok-host and the plug-in tests give a plug-in: the clap_host_t record and
// the extensions a plug-in may ask for (log, thread check, params, note ports).
//
// Everything runs on one thread, which plays the host's main thread or, inside an AudioScope,
// the host's audio thread: the thread check answers by that role, as a real host's would.
#pragma once

#include "clap/ext.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace plok::host {

struct HostConfig {
    // What the host's note-ports extension reports; 0 leaves the extension out.
    std::uint32_t noteDialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    bool paramsExtension = true;
    bool partialParams = false;    // offer a params extension without request_flush
    bool ignoresCallbacks = false; // never answer request_callback, as some hosts do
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
        explicit AudioScope(Host& host) : host_(host) { host_.audio_ = true; }
        ~AudioScope() { host_.audio_ = false; }
        AudioScope(const AudioScope&) = delete;
        AudioScope& operator=(const AudioScope&) = delete;

      private:
        Host& host_;
    };

    // Whether the plug-in asked for on_main_thread / a parameter flush since the last call.
    bool takeCallbackRequest() { return callbackRequested_.exchange(false); }
    bool takeFlushRequest() { return flushRequested_.exchange(false); }

    // Everything the plug-in wrote to the log, and the rescans it asked for.
    std::vector<LogEntry> logs;
    std::vector<std::uint32_t> rescans;
    // Calls the plug-in made on a thread the standard forbids for them.
    std::vector<std::string> violations;

  private:
    bool onMainThread() const;
    bool onAudioThread() const;
    static Host& from(const clap_host_t* host);
    static const void* getExtension(const clap_host_t* host, const char* id);

    HostConfig config_;
    clap_host_t host_;
    std::thread::id thread_ = std::this_thread::get_id();
    bool audio_ = false;
    std::atomic<bool> callbackRequested_{false};
    std::atomic<bool> flushRequested_{false};
};

} // namespace plok::host
