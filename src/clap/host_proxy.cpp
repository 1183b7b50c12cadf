/*
 * Wraps the host's CLAP record for the plug-in. init looks up each host extension once and keeps a
 * pointer only when every function the plug-in calls through it is present, so later calls need to
 * test just that pointer. The forwarding methods return quietly, or return false, when an
 * extension is absent. Thread rules are checked through the host's thread check and reported to
 * the host log, but the forwarded call still goes ahead. init has to run before the other methods,
 * because it fills the extension pointers they test.
 */
#include "clap/host_proxy.h"

#include <cstdio>

namespace plok {

// Returns null when there is no host record or it lacks get_extension; otherwise it casts whatever
// the host returns for the id, which may itself be null.
template <typename T>
const T* HostProxy::extension(const char* id) const {
    if (!host_ || !host_->get_extension) return nullptr;
    return static_cast<const T*>(host_->get_extension(host_, id));
}

void HostProxy::init() {
    // The log is fetched first so that the partial-implementation reports below can reach the
    // host; a log table without its function is dropped rather than called.
    log_ = extension<clap_host_log_t>(CLAP_EXT_LOG);
    if (log_ && !log_->log) log_ = nullptr;

    // Both thread queries are required; without them isMainThread and isAudioThread answer true,
    // so no violation is ever reported.
    threadCheck_ = extension<clap_host_thread_check_t>(CLAP_EXT_THREAD_CHECK);
    if (threadCheck_ && (!threadCheck_->is_main_thread || !threadCheck_->is_audio_thread))
        threadCheck_ = nullptr;

    params_ = extension<clap_host_params_t>(CLAP_EXT_PARAMS);
    if (params_ && (!params_->rescan || !params_->clear || !params_->request_flush)) {
        log(CLAP_LOG_HOST_MISBEHAVING, "clap_host_params is partially implemented");
        params_ = nullptr;
    }

    // Unlike the other tables, the gui table is kept as given; requestResize and
    // resizeHintsChanged test each of its functions at the call.
    gui_ = extension<clap_host_gui_t>(CLAP_EXT_GUI);

    state_ = extension<clap_host_state_t>(CLAP_EXT_STATE);
    if (state_ && !state_->mark_dirty) state_ = nullptr;

    timerSupport_ = extension<clap_host_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    if (timerSupport_ && (!timerSupport_->register_timer || !timerSupport_->unregister_timer)) {
        log(CLAP_LOG_HOST_MISBEHAVING, "clap_host_timer_support is partially implemented");
        timerSupport_ = nullptr;
    }

    posixFdSupport_ = extension<clap_host_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT);
    if (posixFdSupport_ && (!posixFdSupport_->register_fd || !posixFdSupport_->modify_fd ||
                            !posixFdSupport_->unregister_fd)) {
        log(CLAP_LOG_HOST_MISBEHAVING, "clap_host_posix_fd_support is partially implemented");
        posixFdSupport_ = nullptr;
    }

    noteName_ = extension<clap_host_note_name_t>(CLAP_EXT_NOTE_NAME);
    if (noteName_ && !noteName_->changed) noteName_ = nullptr;

    // The current preset-load id is tried first, and the draft id only when the host returns
    // nothing for it.
    presetLoad_ = extension<clap_host_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    if (!presetLoad_) presetLoad_ = extension<clap_host_preset_load_t>(CLAP_EXT_PRESET_LOAD_COMPAT);
    if (presetLoad_ && (!presetLoad_->on_error || !presetLoad_->loaded)) {
        log(CLAP_LOG_HOST_MISBEHAVING, "clap_host_preset_load is partially implemented");
        presetLoad_ = nullptr;
    }

    // takesClapNotes_ is set only when the host offers supported_dialects; otherwise it keeps its
    // earlier value. Example: MIDI|CLAP gives 3, and 3 & 1 = 1, so true; MIDI alone gives 2, and 2
    // & 1 = 0, so false.
    const auto* notePorts = extension<clap_host_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    if (notePorts && notePorts->supported_dialects)
        takesClapNotes_ = (notePorts->supported_dialects(host_) & CLAP_NOTE_DIALECT_CLAP) != 0;
}

void HostProxy::log(clap_log_severity severity, const char* message) const {
    if (log_) log_->log(host_, severity, message);
}

// Without a thread check both queries answer true, so every check treats the calling thread as the
// right one.
bool HostProxy::isMainThread() const {
    return !threadCheck_ || threadCheck_->is_main_thread(host_);
}

bool HostProxy::isAudioThread() const {
    return !threadCheck_ || threadCheck_->is_audio_thread(host_);
}

namespace {

// Thread violations are reported, never acted upon: the call goes ahead. The host's calls
// are its misbehaviour, the plug-in's own calls the plug-in's.
void reportThread(const HostProxy& host, const char* call, const char* rule,
                  clap_log_severity severity = CLAP_LOG_HOST_MISBEHAVING) {
    // snprintf cuts the text to 255 characters plus the terminator, so a long call name shortens
    // the message instead of overrunning the buffer.
    char message[256];
    std::snprintf(message, sizeof message, "%s called %s", call, rule);
    host.log(severity, message);
}

} // namespace

void HostProxy::checkMainThread(const char* call) const {
    if (!isMainThread()) reportThread(*this, call, "outside the main thread");
}

void HostProxy::checkAudioThread(const char* call) const {
    if (!isAudioThread()) reportThread(*this, call, "outside the audio thread");
}

void HostProxy::requestCallback() const {
    if (host_ && host_->request_callback) host_->request_callback(host_);
}

void HostProxy::requestParamsFlush() const {
    if (!params_) return;
    // This is tested only when the host has a real thread check, since the fallback isAudioThread
    // is true on every thread and would report every call; the request is forwarded either way.
    if (threadCheck_ && isAudioThread())
        log(CLAP_LOG_PLUGIN_MISBEHAVING, "params request_flush called on the audio thread");
    params_->request_flush(host_);
}

// This is the same test as checkMainThread, but it blames the plug-in, because these are calls the
// plug-in makes into the host.
void HostProxy::checkOwnMainThreadCall(const char* call) const {
    if (!isMainThread())
        reportThread(*this, call, "outside the main thread", CLAP_LOG_PLUGIN_MISBEHAVING);
}

void HostProxy::rescanParams(std::uint32_t flags) const {
    if (!params_) return;
    checkOwnMainThreadCall("params rescan");
    params_->rescan(host_, flags);
}

void HostProxy::markDirty() const {
    if (!state_) return;
    checkOwnMainThreadCall("state mark_dirty");
    state_->mark_dirty(host_);
}

void HostProxy::noteNamesChanged() const {
    if (!noteName_) return;
    checkOwnMainThreadCall("note_name changed");
    noteName_->changed(host_);
}

void HostProxy::presetLoaded(std::uint32_t locationKind, const char* location,
                             const char* loadKey) const {
    if (!presetLoad_) return;
    checkOwnMainThreadCall("preset_load loaded");
    presetLoad_->loaded(host_, locationKind, location, loadKey);
}

void HostProxy::presetLoadError(std::uint32_t locationKind, const char* location,
                                const char* loadKey, std::int32_t osError,
                                const char* message) const {
    if (!presetLoad_) return;
    checkOwnMainThreadCall("preset_load on_error");
    presetLoad_->on_error(host_, locationKind, location, loadKey, osError, message);
}

// Returns false when the host has no gui table or no request_resize, as well as when the host
// refuses.
bool HostProxy::requestResize(std::uint32_t width, std::uint32_t height) const {
    return gui_ && gui_->request_resize && gui_->request_resize(host_, width, height);
}

void HostProxy::resizeHintsChanged() const {
    if (gui_ && gui_->resize_hints_changed) gui_->resize_hints_changed(host_);
}

bool HostProxy::registerTimer(std::uint32_t periodMs, clap_id& id) const {
    if (!timerSupport_) return false;
    checkOwnMainThreadCall("timer_support register_timer");
    // The host's answer goes into a local, so the caller's id is left untouched when registration
    // fails.
    clap_id given = CLAP_INVALID_ID;
    if (!timerSupport_->register_timer(host_, periodMs, &given)) return false;
    id = given;
    return true;
}

bool HostProxy::unregisterTimer(clap_id id) const {
    if (!timerSupport_) return false;
    checkOwnMainThreadCall("timer_support unregister_timer");
    return timerSupport_->unregister_timer(host_, id);
}

bool HostProxy::registerPosixFd(int fd, clap_posix_fd_flags_t flags) const {
    if (!posixFdSupport_) return false;
    checkOwnMainThreadCall("posix_fd_support register_fd");
    return posixFdSupport_->register_fd(host_, fd, flags);
}

bool HostProxy::modifyPosixFd(int fd, clap_posix_fd_flags_t flags) const {
    if (!posixFdSupport_) return false;
    checkOwnMainThreadCall("posix_fd_support modify_fd");
    return posixFdSupport_->modify_fd(host_, fd, flags);
}

bool HostProxy::unregisterPosixFd(int fd) const {
    if (!posixFdSupport_) return false;
    checkOwnMainThreadCall("posix_fd_support unregister_fd");
    return posixFdSupport_->unregister_fd(host_, fd);
}

} // namespace plok
