#include "clap/host_proxy.h"

#include <cstdio>

namespace plok {

template <typename T>
const T* HostProxy::extension(const char* id) const {
    if (!host_ || !host_->get_extension) return nullptr;
    return static_cast<const T*>(host_->get_extension(host_, id));
}

void HostProxy::init() {
    log_ = extension<clap_host_log_t>(CLAP_EXT_LOG);
    if (log_ && !log_->log) log_ = nullptr;

    threadCheck_ = extension<clap_host_thread_check_t>(CLAP_EXT_THREAD_CHECK);
    if (threadCheck_ && (!threadCheck_->is_main_thread || !threadCheck_->is_audio_thread))
        threadCheck_ = nullptr;

    params_ = extension<clap_host_params_t>(CLAP_EXT_PARAMS);
    if (params_ && (!params_->rescan || !params_->clear || !params_->request_flush)) {
        log(CLAP_LOG_HOST_MISBEHAVING, "clap_host_params is partially implemented");
        params_ = nullptr;
    }

    gui_ = extension<clap_host_gui_t>(CLAP_EXT_GUI);

    const auto* notePorts = extension<clap_host_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    if (notePorts && notePorts->supported_dialects)
        takesClapNotes_ = (notePorts->supported_dialects(host_) & CLAP_NOTE_DIALECT_CLAP) != 0;
}

void HostProxy::log(clap_log_severity severity, const char* message) const {
    if (log_) log_->log(host_, severity, message);
}

bool HostProxy::isMainThread() const {
    return !threadCheck_ || threadCheck_->is_main_thread(host_);
}

bool HostProxy::isAudioThread() const {
    return !threadCheck_ || threadCheck_->is_audio_thread(host_);
}

namespace {

// Thread violations are reported, never acted upon: the call goes ahead.
void reportThread(const HostProxy& host, const char* call, const char* rule) {
    char message[256];
    std::snprintf(message, sizeof message, "%s called %s", call, rule);
    host.log(CLAP_LOG_HOST_MISBEHAVING, message);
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
    if (threadCheck_ && isAudioThread())
        log(CLAP_LOG_PLUGIN_MISBEHAVING, "params request_flush called on the audio thread");
    params_->request_flush(host_);
}

void HostProxy::rescanParams(std::uint32_t flags) const {
    if (!params_) return;
    if (!isMainThread())
        log(CLAP_LOG_PLUGIN_MISBEHAVING, "params rescan called outside the main thread");
    params_->rescan(host_, flags);
}

bool HostProxy::requestResize(std::uint32_t width, std::uint32_t height) const {
    if (!gui_ || !gui_->request_resize) return false;
    if (!isMainThread())
        log(CLAP_LOG_PLUGIN_MISBEHAVING, "gui request_resize called outside the main thread");
    return gui_->request_resize(host_, width, height);
}

} // namespace plok
