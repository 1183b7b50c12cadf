// The plug-in's side of its host: the host record, the host extensions found at init, and the
// calls the plug-in makes, each checked against the thread the standard allows it on.
#pragma once

#include "clap/ext.h"

#include <cstdint>

namespace plok {

class HostProxy {
  public:
    explicit HostProxy(const clap_host_t* host) : host_(host) {}

    // Looks up the host's extensions. Main thread, from the plug-in's init (the standard
    // allows no earlier lookup).
    void init();

    const clap_host_t* host() const { return host_; }

    // Any thread. Without the host's log extension the message is lost.
    void log(clap_log_severity severity, const char* message) const;

    // Without the host's thread-check extension nothing can be checked: both answer true.
    bool isMainThread() const;
    bool isAudioThread() const;

    // Logs a violation (never stops) when the caller is not on the named thread.
    void checkMainThread(const char* call) const;
    void checkAudioThread(const char* call) const;

    // Any thread: the host later calls on_main_thread on the main thread.
    void requestCallback() const;
    // Any thread but the audio thread; nothing without a complete params extension.
    void requestParamsFlush() const;
    // Main thread; nothing without a complete params extension.
    void rescanParams(std::uint32_t flags) const;
    // Whether the host takes note events in the CLAP dialect. A host without the note-ports
    // extension says nothing about dialects, so CLAP (the standard's preferred one) is assumed.
    bool takesClapNotes() const { return takesClapNotes_; }
    // Main thread; false without the host's gui extension.
    bool requestResize(std::uint32_t width, std::uint32_t height) const;

  private:
    template <typename T>
    const T* extension(const char* id) const;

    const clap_host_t* host_;
    const clap_host_log_t* log_ = nullptr;
    const clap_host_thread_check_t* threadCheck_ = nullptr;
    const clap_host_params_t* params_ = nullptr;
    const clap_host_gui_t* gui_ = nullptr;
    bool takesClapNotes_ = true;
};

} // namespace plok
