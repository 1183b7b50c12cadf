#include "host.h"

#include <cstring>

namespace plok::host {

Host::Host(HostConfig config) : config_(config) {
    host_ = {};
    host_.clap_version = CLAP_VERSION;
    host_.host_data = this;
    host_.name = "plok-host";
    host_.vendor = "PLOK Audio";
    host_.url = "https://plok-audio.org";
    host_.version = PLOK_VERSION;
    host_.get_extension = getExtension;
    host_.request_restart = [](const clap_host_t*) {};
    host_.request_process = [](const clap_host_t*) {};
    host_.request_callback = [](const clap_host_t* h) {
        Host& self = from(h);
        if (!self.config_.ignoresCallbacks) self.callbackRequested_ = true;
    };
}

Host& Host::from(const clap_host_t* host) {
    return *static_cast<Host*>(host->host_data);
}

bool Host::onMainThread() const {
    return !audio_ && std::this_thread::get_id() == thread_;
}

bool Host::onAudioThread() const {
    return audio_ && std::this_thread::get_id() == thread_;
}

const void* Host::getExtension(const clap_host_t* h, const char* id) {
    static const clap_host_log_t log = {
        [](const clap_host_t* host, clap_log_severity severity, const char* message) {
            from(host).logs.push_back({severity, message ? message : ""});
        }};
    static const clap_host_thread_check_t threadCheck = {
        [](const clap_host_t* host) { return from(host).onMainThread(); },
        [](const clap_host_t* host) { return from(host).onAudioThread(); }};
    static const clap_host_params_t params = {
        [](const clap_host_t* host, std::uint32_t flags) {
            Host& self = from(host);
            if (!self.onMainThread())
                self.violations.push_back("params rescan off the main thread");
            self.rescans.push_back(flags);
        },
        [](const clap_host_t*, clap_id, std::uint32_t) {},
        [](const clap_host_t* host) {
            Host& self = from(host);
            if (self.onAudioThread())
                self.violations.push_back("params request_flush on the audio thread");
            self.flushRequested_ = true;
        }};
    static const clap_host_params_t partialParams = {params.rescan, params.clear, nullptr};
    static const clap_host_note_ports_t notePorts = {
        [](const clap_host_t* host) { return from(host).config_.noteDialects; },
        [](const clap_host_t*, std::uint32_t) {}};

    Host& self = from(h);
    if (!id) return nullptr;
    if (!std::strcmp(id, CLAP_EXT_LOG)) return &log;
    if (!std::strcmp(id, CLAP_EXT_THREAD_CHECK)) return &threadCheck;
    if (!std::strcmp(id, CLAP_EXT_PARAMS) && self.config_.paramsExtension)
        return self.config_.partialParams ? &partialParams : &params;
    if (!std::strcmp(id, CLAP_EXT_NOTE_PORTS) && self.config_.noteDialects) return &notePorts;
    return nullptr;
}

} // namespace plok::host
