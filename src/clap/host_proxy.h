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
    // Tells the host that the state changed in a way no parameter shows, so the project counts
    // as changed. Main thread; nothing without the host's state extension.
    void markDirty() const;
    // The host's preset-load extension: a preset the host asked for was loaded, or could not
    // be (message says why). Main thread; nothing without the host's preset-load extension.
    void presetLoaded(std::uint32_t locationKind, const char* location, const char* loadKey) const;
    void presetLoadError(std::uint32_t locationKind, const char* location, const char* loadKey,
                         std::int32_t osError, const char* message) const;
    // Whether the host takes note events in the CLAP dialect. A host without the note-ports
    // extension says nothing about dialects: it gets MIDI, which every host takes (some such
    // hosts drop CLAP note events).
    bool takesClapNotes() const { return takesClapNotes_; }
    // Tells the host to ask for the note names again. Main thread; nothing without the host's
    // note-name extension.
    void noteNamesChanged() const;
    // The gui extension. Any thread; false or nothing without the host's gui extension. Away
    // from the main thread a true from requestResize only means the host took the request.
    bool requestResize(std::uint32_t width, std::uint32_t height) const;
    void resizeHintsChanged() const;

    // Timer support. Main thread. registerTimer asks for onTimer every periodMs (the host may
    // lengthen short periods) and sets id; false, id untouched, without the host's timer
    // support or when the host refuses.
    bool hasTimerSupport() const { return timerSupport_ != nullptr; }
    bool registerTimer(std::uint32_t periodMs, clap_id& id) const;
    bool unregisterTimer(clap_id id) const;

    // Posix fd support: onPosixFd while fd is ready for what flags name. Main thread; false
    // without the host's posix fd support or when the host refuses.
    bool hasPosixFdSupport() const { return posixFdSupport_ != nullptr; }
    bool registerPosixFd(int fd, clap_posix_fd_flags_t flags) const;
    bool modifyPosixFd(int fd, clap_posix_fd_flags_t flags) const;
    bool unregisterPosixFd(int fd) const;

  private:
    template <typename T>
    const T* extension(const char* id) const;
    // Logs a call of the plug-in's made outside the main thread (it goes ahead all the same).
    void checkOwnMainThreadCall(const char* call) const;

    const clap_host_t* host_;
    const clap_host_log_t* log_ = nullptr;
    const clap_host_thread_check_t* threadCheck_ = nullptr;
    const clap_host_params_t* params_ = nullptr;
    const clap_host_gui_t* gui_ = nullptr;
    const clap_host_state_t* state_ = nullptr;
    const clap_host_timer_support_t* timerSupport_ = nullptr;
    const clap_host_posix_fd_support_t* posixFdSupport_ = nullptr;
    const clap_host_note_name_t* noteName_ = nullptr;
    const clap_host_preset_load_t* presetLoad_ = nullptr;
    bool takesClapNotes_ = false;
};

} // namespace plok
