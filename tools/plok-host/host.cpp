#include "plok-host/host.h"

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
    const std::thread::id self = std::this_thread::get_id();
    return self == thread_ && self != audioThread_.load();
}

bool Host::onAudioThread() const {
    return std::this_thread::get_id() == audioThread_.load();
}

bool Host::checkMainThread(const char* call) {
    if (onMainThread()) return true;
    violations.push_back(std::string(call) + " off the main thread");
    return false;
}

bool Host::registerTimer(std::uint32_t periodMs, clap_id* id) {
    if (!checkMainThread("timer_support register_timer") || !id) return false;
    *id = nextTimerId_++;
    timers_.push_back({*id, periodMs});
    return true;
}

bool Host::unregisterTimer(clap_id id) {
    if (!checkMainThread("timer_support unregister_timer")) return false;
    if (std::erase_if(timers_, [id](const Timer& t) { return t.id == id; }) > 0) return true;
    violations.push_back("timer_support unregister_timer of an unknown timer");
    return false;
}

bool Host::registerFd(int fd, clap_posix_fd_flags_t flags) {
    if (!checkMainThread("posix_fd_support register_fd")) return false;
    for (const WatchedFd& watched : fds_)
        if (watched.fd == fd) {
            violations.push_back("posix_fd_support register_fd of a descriptor already watched");
            return false;
        }
    if (fdRegistrations_ >= config_.fdRegistrationsTaken) return false;
    ++fdRegistrations_;
    fds_.push_back({fd, flags});
    return true;
}

bool Host::modifyFd(int fd, clap_posix_fd_flags_t flags) {
    if (!checkMainThread("posix_fd_support modify_fd")) return false;
    for (WatchedFd& watched : fds_)
        if (watched.fd == fd) {
            watched.flags = flags;
            return true;
        }
    violations.push_back("posix_fd_support modify_fd of an unknown descriptor");
    return false;
}

bool Host::unregisterFd(int fd) {
    if (!checkMainThread("posix_fd_support unregister_fd")) return false;
    if (std::erase_if(fds_, [fd](const WatchedFd& w) { return w.fd == fd; }) > 0) return true;
    violations.push_back("posix_fd_support unregister_fd of an unknown descriptor");
    return false;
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
    static const clap_host_timer_support_t timerSupport = {
        [](const clap_host_t* host, std::uint32_t periodMs, clap_id* timerId) {
            return from(host).registerTimer(periodMs, timerId);
        },
        [](const clap_host_t* host, clap_id timerId) {
            return from(host).unregisterTimer(timerId);
        }};
    static const clap_host_posix_fd_support_t posixFdSupport = {
        [](const clap_host_t* host, int fd, clap_posix_fd_flags_t flags) {
            return from(host).registerFd(fd, flags);
        },
        [](const clap_host_t* host, int fd, clap_posix_fd_flags_t flags) {
            return from(host).modifyFd(fd, flags);
        },
        [](const clap_host_t* host, int fd) { return from(host).unregisterFd(fd); }};
    static const clap_host_state_t state = {[](const clap_host_t* host) {
        Host& self = from(host);
        if (!self.onMainThread()) self.violations.push_back("state mark_dirty off the main thread");
        ++self.dirtyMarks;
    }};
    // The window follows the editor's size requests on the main thread (plok-host --gui).
    static const clap_host_gui_t gui = {
        [](const clap_host_t*) {},
        [](const clap_host_t* host, std::uint32_t width, std::uint32_t height) {
            from(host).resizeRequests.push_back({width, height});
            return true;
        },
        [](const clap_host_t*) { return false; }, [](const clap_host_t*) { return false; },
        [](const clap_host_t*, bool) {}};
    static const clap_host_note_name_t noteName = {[](const clap_host_t* host) {
        Host& self = from(host);
        if (!self.onMainThread())
            self.violations.push_back("note_name changed off the main thread");
        ++self.noteNameChanges;
    }};
    static const clap_host_preset_load_t presetLoad = {
        [](const clap_host_t* host, std::uint32_t kind, const char* location, const char* key,
           std::int32_t, const char* message) {
            Host& self = from(host);
            if (!self.onMainThread())
                self.violations.push_back("preset_load on_error off the main thread");
            self.presetLoads.push_back(
                {false, kind, location ? location : "", key ? key : "", message ? message : ""});
        },
        [](const clap_host_t* host, std::uint32_t kind, const char* location, const char* key) {
            Host& self = from(host);
            if (!self.onMainThread())
                self.violations.push_back("preset_load loaded off the main thread");
            self.presetLoads.push_back({true, kind, location ? location : "", key ? key : "", ""});
        }};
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
    if (!std::strcmp(id, CLAP_EXT_NOTE_NAME) && self.config_.noteNameExtension) return &noteName;
    if (!std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) && self.config_.timerSupport) return &timerSupport;
    if (!std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) && self.config_.posixFdSupport)
        return &posixFdSupport;
    if (!std::strcmp(id, CLAP_EXT_GUI)) return &gui;
    if (!std::strcmp(id, CLAP_EXT_STATE)) return &state;
    if (!std::strcmp(id, CLAP_EXT_PRESET_LOAD)) return &presetLoad;
    return nullptr;
}

} // namespace plok::host
