#include "plok-host/plugin_library.h"

#include <algorithm>
#include <vector>

#include <dlfcn.h>
#include <poll.h>

namespace plok::host {

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string& error) {
    std::unique_ptr<PluginLibrary> library(new PluginLibrary);
    // dlopen searches the system's library folders for a name without a slash; a plug-in is a
    // file, named as a path from here.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    library->handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library->handle_) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + path;
        return nullptr;
    }
    library->entry_ =
        static_cast<const clap_plugin_entry_t*>(dlsym(library->handle_, "clap_entry"));
    if (!library->entry_) {
        error = path + " exports no clap_entry";
        return nullptr;
    }
    const clap_version_t version = library->entry_->clap_version;
    if (!clap_version_is_compatible(version) || !library->entry_->init ||
        !library->entry_->deinit || !library->entry_->get_factory) {
        error = path + " has an unusable clap_entry";
        library->entry_ = nullptr;
        return nullptr;
    }
    if (!library->entry_->init(file.c_str())) {
        error = path + ": clap_entry init failed";
        library->entry_ = nullptr;
        return nullptr;
    }
    library->factory_ = static_cast<const clap_plugin_factory_t*>(
        library->entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!library->factory_) {
        error = path + " has no plug-in factory";
        return nullptr;
    }
    return library;
}

PluginLibrary::~PluginLibrary() {
    if (entry_) entry_->deinit();
    if (handle_) dlclose(handle_);
}

std::unique_ptr<PluginInstance> PluginInstance::create(const PluginLibrary& library, Host& host,
                                                       const std::string& id, std::string& error) {
    const clap_plugin_factory_t& factory = library.factory();
    std::string pluginId = id;
    if (pluginId.empty()) {
        const clap_plugin_descriptor_t* descriptor =
            factory.get_plugin_count(&factory) > 0 ? factory.get_plugin_descriptor(&factory, 0)
                                                   : nullptr;
        if (!descriptor || !descriptor->id) {
            error = "the factory describes no plug-in";
            return nullptr;
        }
        pluginId = descriptor->id;
    }
    std::unique_ptr<PluginInstance> instance(new PluginInstance(host));
    instance->plugin_ = factory.create_plugin(&factory, host.clapHost(), pluginId.c_str());
    if (!instance->plugin_) {
        error = "the factory refused to create " + pluginId;
        return nullptr;
    }
    if (!instance->plugin_->init(instance->plugin_)) {
        error = pluginId + ": init failed";
        return nullptr;
    }
    const clap_plugin_t* p = instance->plugin_;
    instance->params_ =
        static_cast<const clap_plugin_params_t*>(p->get_extension(p, CLAP_EXT_PARAMS));
    instance->state_ = static_cast<const clap_plugin_state_t*>(p->get_extension(p, CLAP_EXT_STATE));
    instance->notePorts_ =
        static_cast<const clap_plugin_note_ports_t*>(p->get_extension(p, CLAP_EXT_NOTE_PORTS));
    instance->audioPorts_ =
        static_cast<const clap_plugin_audio_ports_t*>(p->get_extension(p, CLAP_EXT_AUDIO_PORTS));
    instance->noteName_ =
        static_cast<const clap_plugin_note_name_t*>(p->get_extension(p, CLAP_EXT_NOTE_NAME));
    instance->gui_ = static_cast<const clap_plugin_gui_t*>(p->get_extension(p, CLAP_EXT_GUI));
    instance->presetLoad_ =
        static_cast<const clap_plugin_preset_load_t*>(p->get_extension(p, CLAP_EXT_PRESET_LOAD));
    instance->timerSupport_ = static_cast<const clap_plugin_timer_support_t*>(
        p->get_extension(p, CLAP_EXT_TIMER_SUPPORT));
    instance->posixFdSupport_ = static_cast<const clap_plugin_posix_fd_support_t*>(
        p->get_extension(p, CLAP_EXT_POSIX_FD_SUPPORT));
    return instance;
}

std::vector<clap_note_name_t> PluginInstance::noteNames() const {
    std::vector<clap_note_name_t> names;
    if (!noteName_ || !noteName_->count || !noteName_->get) return names;
    const std::uint32_t count = noteName_->count(plugin_);
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_note_name_t name{};
        if (!noteName_->get(plugin_, i, &name)) continue;
        name.name[CLAP_NAME_SIZE - 1] = '\0'; // a name that fills the field is cut, not overrun
        names.push_back(name);
    }
    return names;
}

PluginInstance::~PluginInstance() {
    if (!plugin_) return;
    deactivate();
    plugin_->destroy(plugin_);
}

bool PluginInstance::activate(double sampleRate, std::uint32_t maxFrames) {
    if (active_) return true;
    active_ = plugin_->activate(plugin_, sampleRate, 1, maxFrames);
    return active_;
}

void PluginInstance::deactivate() {
    if (!active_) return;
    if (processing_) {
        Host::AudioScope audio(host_);
        plugin_->stop_processing(plugin_);
        processing_ = false;
    }
    plugin_->deactivate(plugin_);
    active_ = false;
}

clap_process_status PluginInstance::process(std::uint32_t frames,
                                            const clap_event_transport_t* transport,
                                            const InputEvents& in, OutputEvents& out) {
    Host::AudioScope audio(host_);
    if (!processing_) processing_ = plugin_->start_processing(plugin_);
    clap_process_t block{};
    block.steady_time = -1;
    block.frames_count = frames;
    block.transport = transport;
    block.in_events = in.list();
    block.out_events = out.list();
    return plugin_->process(plugin_, &block);
}

void PluginInstance::flush(const InputEvents& in, OutputEvents& out) {
    if (!params_) return;
    if (active_) {
        Host::AudioScope audio(host_);
        params_->flush(plugin_, in.list(), out.list());
    } else {
        params_->flush(plugin_, in.list(), out.list());
    }
}

void PluginInstance::reset() {
    Host::AudioScope audio(host_);
    plugin_->reset(plugin_);
}

void PluginInstance::serveMainThread(OutputEvents& out) {
    if (host_.takeCallbackRequest()) {
        ++calls_.onMainThread;
        plugin_->on_main_thread(plugin_);
    }
    if (!active_ && host_.takeFlushRequest()) flush(InputEvents{}, out);
}

void PluginInstance::onTimer(clap_id id) {
    if (!timerSupport_ || !timerSupport_->on_timer) return;
    ++calls_.onTimer;
    timerSupport_->on_timer(plugin_, id);
}

// A timer's callback may unregister timers: the list is copied first.
void PluginInstance::fireTimers() {
    const std::vector<Timer> timers = host_.timers();
    for (const Timer& timer : timers)
        onTimer(timer.id);
}

void PluginInstance::onFd(int fd, clap_posix_fd_flags_t flags) {
    if (!posixFdSupport_ || !posixFdSupport_->on_fd) return;
    ++calls_.onFd;
    posixFdSupport_->on_fd(plugin_, fd, flags);
}

// A callback may change the list: it is copied first.
void PluginInstance::serveReadyFds() {
    const std::vector<WatchedFd> watched = host_.watchedFds();
    for (const WatchedFd& w : watched) {
        pollfd ready{w.fd, POLLIN, 0};
        if ((w.flags & CLAP_POSIX_FD_READ) && poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN))
            onFd(w.fd, CLAP_POSIX_FD_READ);
    }
}

double PluginInstance::paramValue(clap_id id) const {
    double value = 0.0;
    if (!params_ || !params_->get_value(plugin_, id, &value)) return -1e300;
    return value;
}

namespace {

struct WriteTarget {
    std::string* bytes;
    std::size_t maxPerWrite;
};

struct ReadSource {
    const std::string* bytes;
    std::size_t position;
    std::size_t maxPerRead;
};

} // namespace

bool PluginInstance::saveState(std::string& bytes, std::size_t maxPerWrite) const {
    if (!state_) return false;
    bytes.clear();
    WriteTarget target{&bytes, maxPerWrite};
    clap_ostream_t stream{
        &target, [](const clap_ostream_t* s, const void* data, std::uint64_t size) -> std::int64_t {
            auto* t = static_cast<WriteTarget*>(s->ctx);
            const std::size_t n = std::min<std::uint64_t>(size, t->maxPerWrite);
            t->bytes->append(static_cast<const char*>(data), n);
            return static_cast<std::int64_t>(n);
        }};
    return state_->save(plugin_, &stream);
}

bool PluginInstance::loadState(const std::string& bytes, std::size_t maxPerRead) const {
    if (!state_) return false;
    ReadSource source{&bytes, 0, maxPerRead};
    clap_istream_t stream{
        &source, [](const clap_istream_t* s, void* data, std::uint64_t size) -> std::int64_t {
            auto* src = static_cast<ReadSource*>(s->ctx);
            const std::size_t left = src->bytes->size() - src->position;
            const std::size_t n = std::min<std::uint64_t>({size, left, src->maxPerRead});
            src->bytes->copy(static_cast<char*>(data), n, src->position);
            src->position += n;
            return static_cast<std::int64_t>(n);
        }};
    return state_->load(plugin_, &stream);
}

} // namespace plok::host
