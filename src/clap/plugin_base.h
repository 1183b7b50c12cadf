// The adapter between the CLAP C interface and a C++ plug-in class: it owns the clap_plugin_t
// record handed to the host, turns every host call into a virtual method, answers the
// extension lookup, looks up the host's extensions at init, and checks the lifecycle and the
// calling thread of each call. Violations go to the host's log; the call then goes ahead when
// that is harmless, or is refused as the standard's answer for a failure. No exception leaves
// a host call.
#pragma once

#include "clap/ext.h"
#include "clap/host_proxy.h"

#include <cstdint>

namespace plok {

class PluginBase {
  public:
    PluginBase(const PluginBase&) = delete;
    PluginBase& operator=(const PluginBase&) = delete;

    // The record the factory returns; the host destroys the object through it.
    const clap_plugin_t* clapPlugin() const { return &plugin_; }

  protected:
    PluginBase(const clap_plugin_descriptor_t* descriptor, const clap_host_t* host);
    virtual ~PluginBase() = default;

    // Lifecycle (main thread unless noted).
    virtual bool init() { return true; }
    virtual bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    virtual void deactivate() {}
    virtual bool startProcessing() { return true; }                     // audio thread
    virtual void stopProcessing() {}                                    // audio thread
    virtual void reset() {}                                             // audio thread
    virtual clap_process_status process(const clap_process_t* process); // audio thread
    virtual void onMainThread() {}

    virtual bool implementsParams() const { return false; }
    virtual std::uint32_t paramsCount() const { return 0; }
    virtual bool paramsInfo(std::uint32_t index, clap_param_info_t* info) const;
    virtual bool paramsValue(clap_id id, double* value);
    virtual bool paramsValueToText(clap_id id, double value, char* text, std::uint32_t size);
    virtual bool paramsTextToValue(clap_id id, const char* text, double* value);
    // Audio thread while active, main thread otherwise; never during process.
    virtual void paramsFlush(const clap_input_events_t* in, const clap_output_events_t* out);

    virtual bool implementsState() const { return false; }
    virtual bool stateSave(const clap_ostream_t* stream);
    virtual bool stateLoad(const clap_istream_t* stream);

    virtual bool implementsNotePorts() const { return false; }
    virtual std::uint32_t notePortsCount(bool isInput) const;
    virtual bool notePortsInfo(std::uint32_t index, bool isInput,
                               clap_note_port_info_t* info) const;

    // The hosts's note editors show these names for the keys the plug-in plays; the host asks
    // for the count, then each name, and again after host().noteNamesChanged().
    virtual bool implementsNoteName() const { return false; }
    virtual std::uint32_t noteNameCount();
    virtual bool noteNameGet(std::uint32_t index, clap_note_name_t* name);

    // Loads a preset the host found through the plug-in's preset discovery: location_kind
    // CLAP_PRESET_DISCOVERY_LOCATION_FILE with a path, or _PLUGIN with a load key (location
    // null). The plug-in tells the host of the outcome (host().presetLoaded or
    // host().presetLoadError). Main thread.
    virtual bool implementsPresetLoad() const { return false; }
    virtual bool presetLoadFromLocation(std::uint32_t locationKind, const char* location,
                                        const char* loadKey);

    virtual bool implementsAudioPorts() const { return false; }
    virtual std::uint32_t audioPortsCount(bool isInput) const;
    virtual bool audioPortsInfo(std::uint32_t index, bool isInput,
                                clap_audio_port_info_t* info) const;

    virtual bool implementsGui() const { return false; }
    virtual bool guiIsApiSupported(const char* api, bool isFloating);
    virtual bool guiGetPreferredApi(const char** api, bool* isFloating);
    virtual bool guiCreate(const char* api, bool isFloating);
    virtual void guiDestroy() {}
    virtual bool guiSetScale(double scale);
    virtual bool guiGetSize(std::uint32_t* width, std::uint32_t* height);
    virtual bool guiCanResize() { return false; }
    virtual bool guiGetResizeHints(clap_gui_resize_hints_t* hints);
    virtual bool guiAdjustSize(std::uint32_t* width, std::uint32_t* height);
    virtual bool guiSetSize(std::uint32_t width, std::uint32_t height);
    virtual bool guiSetParent(const clap_window_t* window);
    virtual bool guiSetTransient(const clap_window_t* window);
    virtual void guiSuggestTitle(const char* title);
    virtual bool guiShow() { return false; }
    virtual bool guiHide() { return false; }

    // Timers the plug-in registered with the host's timer support (host().registerTimer).
    virtual bool implementsTimerSupport() const { return false; }
    virtual void onTimer(clap_id timerId);

    // Files the plug-in registered with the host's posix fd support (host().registerPosixFd);
    // flags say what happened.
    virtual bool implementsPosixFdSupport() const { return false; }
    virtual void onPosixFd(int fd, clap_posix_fd_flags_t flags);

    const HostProxy& host() const { return host_; }

  private:
    friend struct PluginCalls;

    clap_plugin_t plugin_;
    HostProxy host_;
    bool initialized_ = false;
    bool active_ = false;
    bool processing_ = false;
};

} // namespace plok
