// A CLAP plug-in library loaded as a DAW loads it (dlopen, clap_entry, init, the plug-in
// factory), and one plug-in instance created from it.
#pragma once

#include "clap/ext.h"
#include "plok-host/event_lists.h"
#include "plok-host/host.h"

#include <memory>
#include <string>
#include <vector>

namespace plok::host {

class PluginLibrary {
  public:
    // Null, with error set, when the file cannot be loaded or is no CLAP library. A bare file
    // name is a file in the current folder, never a search of the library path.
    static std::unique_ptr<PluginLibrary> open(const std::string& path, std::string& error);
    ~PluginLibrary(); // deinit, then dlclose

    const clap_plugin_entry_t& entry() const { return *entry_; }
    const clap_plugin_factory_t& factory() const { return *factory_; }

  private:
    PluginLibrary() = default;
    void* handle_ = nullptr;
    const clap_plugin_entry_t* entry_ = nullptr;
    const clap_plugin_factory_t* factory_ = nullptr;
};

// The calls the host's main thread made into the plug-in's timer, descriptor and main-thread
// callbacks: what the plug-in costs a host at rest.
struct MainThreadCalls {
    std::int64_t onTimer = 0;
    std::int64_t onFd = 0;
    std::int64_t onMainThread = 0;

    std::int64_t total() const { return onTimer + onFd + onMainThread; }
};

class PluginInstance {
  public:
    // Creates and initialises the plug-in with the given id (the first of the factory's when
    // empty). Null, with error set, on any refusal.
    static std::unique_ptr<PluginInstance> create(const PluginLibrary& library, Host& host,
                                                  const std::string& id, std::string& error);
    ~PluginInstance(); // deactivates when active, then destroys

    const clap_plugin_t* plugin() const { return plugin_; }
    const clap_plugin_params_t* params() const { return params_; }
    const clap_plugin_state_t* state() const { return state_; }
    const clap_plugin_note_ports_t* notePorts() const { return notePorts_; }
    const clap_plugin_audio_ports_t* audioPorts() const { return audioPorts_; }
    const clap_plugin_gui_t* gui() const { return gui_; }
    const clap_plugin_preset_load_t* presetLoad() const { return presetLoad_; }

    // The names of the plug-in's keys, read as a host reads them (count, then each); none
    // without the note-name extension. Main thread.
    std::vector<clap_note_name_t> noteNames() const;

    bool activate(double sampleRate, std::uint32_t maxFrames = 16384);
    void deactivate();
    bool active() const { return active_; }

    // One block on the audio thread; the plug-in's output is appended to out.
    clap_process_status process(std::uint32_t frames, const clap_event_transport_t* transport,
                                const InputEvents& in, OutputEvents& out);
    // The parameter flush: on the audio thread while active, else on the main thread.
    void flush(const InputEvents& in, OutputEvents& out);
    void reset();
    // What a host's main loop does between blocks: serve a requested callback, and flush when
    // the plug-in asked for it while inactive (an active one is flushed by the next block).
    void serveMainThread(OutputEvents& out);
    // The host's timer and descriptor callbacks, on the main thread. fireTimers calls on_timer
    // once for every registered timer, as an offline run does between blocks.
    void onTimer(clap_id id);
    void fireTimers();
    void onFd(int fd, clap_posix_fd_flags_t flags);
    // Calls on_fd for every watched descriptor that is ready now, as an offline run does
    // between blocks.
    void serveReadyFds();
    const MainThreadCalls& mainThreadCalls() const { return calls_; }

    double paramValue(clap_id id) const;
    // The saved state, or false when the plug-in refused to write it.
    bool saveState(std::string& bytes, std::size_t maxPerWrite = SIZE_MAX) const;
    bool loadState(const std::string& bytes, std::size_t maxPerRead = SIZE_MAX) const;

  private:
    PluginInstance(Host& host) : host_(host) {}
    Host& host_;
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_params_t* params_ = nullptr;
    const clap_plugin_state_t* state_ = nullptr;
    const clap_plugin_note_ports_t* notePorts_ = nullptr;
    const clap_plugin_audio_ports_t* audioPorts_ = nullptr;
    const clap_plugin_note_name_t* noteName_ = nullptr;
    const clap_plugin_gui_t* gui_ = nullptr;
    const clap_plugin_preset_load_t* presetLoad_ = nullptr;
    const clap_plugin_timer_support_t* timerSupport_ = nullptr;
    const clap_plugin_posix_fd_support_t* posixFdSupport_ = nullptr;
    bool active_ = false;
    bool processing_ = false;
    MainThreadCalls calls_;
};

} // namespace plok::host
