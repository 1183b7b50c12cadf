/*
 * Implements PluginBase's default answers and PluginCalls, the static C functions that the host
 * reaches through the clap_plugin_t record and the extension tables. Each C function gets the
 * object back from plugin_data and runs its body inside guarded. There, a null plugin or a thrown
 * exception becomes the call's failure value, and an exception is also logged. Bodies check the
 * calling thread through HostProxy and keep the lifecycle flags initialized_, active_ and
 * processing_ in step with the subclass's answers. The constructor links the record to the object,
 * and init is where the host's extensions are first looked up.
 */
#include "clap/plugin_base.h"

#include <cstring>

namespace plok {

// Defaults for a plug-in that does not implement a call or an extension.
bool PluginBase::activate(double, std::uint32_t, std::uint32_t) {
    // The default activate succeeds, so a plug-in that overrides nothing can still be activated;
    // most other defaults below refuse.
    return true;
}
clap_process_status PluginBase::process(const clap_process_t*) {
    // CLAP_PROCESS_SLEEP lets the host stop calling process until new events or input arrive,
    // which suits a plug-in with no processing of its own.
    return CLAP_PROCESS_SLEEP;
}
// These refusals reach the host only when a subclass overrides implementsParams to true but not
// the matching method, because getExtension hides kParams otherwise.
bool PluginBase::paramsInfo(std::uint32_t, clap_param_info_t*) const {
    return false;
}
bool PluginBase::paramsValue(clap_id, double*) {
    return false;
}
bool PluginBase::paramsValueToText(clap_id, double, char*, std::uint32_t) {
    return false;
}
bool PluginBase::paramsTextToValue(clap_id, const char*, double*) {
    return false;
}
// The default flush reads none of the input events and pushes no output events.
void PluginBase::paramsFlush(const clap_input_events_t*, const clap_output_events_t*) {}
bool PluginBase::stateSave(const clap_ostream_t*) {
    return false;
}
bool PluginBase::stateLoad(const clap_istream_t*) {
    return false;
}
// Zero ports in both directions; notePortsInfo then has no valid index to answer for.
std::uint32_t PluginBase::notePortsCount(bool) const {
    return 0;
}
bool PluginBase::notePortsInfo(std::uint32_t, bool, clap_note_port_info_t*) const {
    return false;
}
std::uint32_t PluginBase::noteNameCount() {
    return 0;
}
bool PluginBase::noteNameGet(std::uint32_t, clap_note_name_t*) {
    return false;
}
bool PluginBase::presetLoadFromLocation(std::uint32_t, const char*, const char*) {
    return false;
}
std::uint32_t PluginBase::audioPortsCount(bool) const {
    return 0;
}
bool PluginBase::audioPortsInfo(std::uint32_t, bool, clap_audio_port_info_t*) const {
    return false;
}
bool PluginBase::guiIsApiSupported(const char*, bool) {
    return false;
}
bool PluginBase::guiGetPreferredApi(const char**, bool*) {
    return false;
}
bool PluginBase::guiCreate(const char*, bool) {
    return false;
}
bool PluginBase::guiSetScale(double) {
    return false;
}
bool PluginBase::guiGetSize(std::uint32_t*, std::uint32_t*) {
    return false;
}
bool PluginBase::guiGetResizeHints(clap_gui_resize_hints_t*) {
    return false;
}
bool PluginBase::guiAdjustSize(std::uint32_t*, std::uint32_t*) {
    return false;
}
bool PluginBase::guiSetSize(std::uint32_t, std::uint32_t) {
    return false;
}
bool PluginBase::guiSetParent(const clap_window_t*) {
    return false;
}
bool PluginBase::guiSetTransient(const clap_window_t*) {
    return false;
}
void PluginBase::guiSuggestTitle(const char*) {}
void PluginBase::onTimer(clap_id) {}
void PluginBase::onPosixFd(int, clap_posix_fd_flags_t) {}

// The C entry points. Each finds its object, checks the call, and catches every exception:
// a failing call answers like a refused one (false, 0, null, or an error status).
struct PluginCalls {
    // plugin_data is set to the object by the constructor. A null record gives a null object,
    // which guarded turns into the call's failure value.
    static PluginBase* from(const clap_plugin_t* plugin) {
        return plugin ? static_cast<PluginBase*>(plugin->plugin_data) : nullptr;
    }

    // noexcept together with catch (...) keeps exceptions from crossing into the host's C code.
    // failed is the answer for both a null record and a throw, and its type fixes R.
    template <typename R, typename Body>
    static R guarded(const clap_plugin_t* plugin, R failed, Body body) noexcept {
        PluginBase* self = from(plugin);
        if (!self) return failed;
        try {
            return body(*self);
        } catch (...) {
            self->host_.log(CLAP_LOG_PLUGIN_MISBEHAVING, "a plug-in call failed");
            return failed;
        }
    }

    // void host calls reuse guarded with a bool result that is thrown away, so they get the same
    // null and exception handling.
    template <typename Body>
    static void guardedVoid(const clap_plugin_t* plugin, Body body) noexcept {
        guarded(plugin, false, [&](PluginBase& self) {
            body(self);
            return true;
        });
    }

    // A call the host must make on the main thread: a call from elsewhere is logged, then
    // made all the same.
    template <typename R, typename Body>
    static R mainThreadCall(const clap_plugin_t* plugin, const char* call, R failed, Body body) {
        // The thread check runs inside the guarded body, so an exception from the check itself is
        // caught like one from the call.
        return guarded(plugin, failed, [&](PluginBase& self) {
            self.host_.checkMainThread(call);
            return body(self);
        });
    }

    // Host mistakes are logged as CLAP_LOG_HOST_MISBEHAVING, unlike exceptions in guarded, which
    // are logged as plug-in misbehaviour.
    static void misuse(PluginBase& self, const char* message) {
        self.host_.log(CLAP_LOG_HOST_MISBEHAVING, message);
    }

    // ---- clap_plugin_t ----

    static bool init(const clap_plugin_t* plugin) {
        return guarded(plugin, false, [](PluginBase& self) {
            // A second init is refused before the host proxy is set up again, so the extensions
            // found the first time stay in place.
            if (self.initialized_) {
                misuse(self, "init called twice");
                return false;
            }
            // The host's extensions are looked up before the thread check because the check needs
            // the thread-check extension; until then isMainThread answers true.
            self.host_.init();
            self.host_.checkMainThread("init");
            // A failed init leaves initialized_ false, so the host may call init again.
            self.initialized_ = self.init();
            return self.initialized_;
        });
    }

    static void destroy(const clap_plugin_t* plugin) {
        // destroy bypasses guarded and calls from directly, so a null record simply returns.
        PluginBase* self = from(plugin);
        if (!self) return;
        self->host_.checkMainThread("destroy");
        // An active plug-in is still deleted after the misuse is logged; deactivate is not called
        // for it.
        if (self->active_) misuse(*self, "destroy called on an active plug-in");
        delete self; // destructors do not throw
    }

    static bool activate(const clap_plugin_t* plugin, double rate, std::uint32_t minFrames,
                         std::uint32_t maxFrames) {
        return mainThreadCall(plugin, "activate", false, [&](PluginBase& self) {
            if (self.active_) {
                misuse(self, "activate called on an active plug-in");
                return false;
            }
            // !(rate > 0) also rejects NaN, since every comparison with NaN is false. For example
            // 48000 passes, while 0, -1, NaN and 2e7 are refused before the subclass sees them.
            if (!(rate > 0) || rate > 1e7) {
                misuse(self, "activate called with an invalid sample rate");
                return false;
            }
            // active_ takes the subclass's answer, so a refused activate leaves the plug-in
            // inactive.
            self.active_ = self.activate(rate, minFrames, maxFrames);
            return self.active_;
        });
    }

    static void deactivate(const clap_plugin_t* plugin) {
        guardedVoid(plugin, [](PluginBase& self) {
            // The check is written out here because deactivate is void and uses guardedVoid rather
            // than mainThreadCall.
            self.host_.checkMainThread("deactivate");
            if (!self.active_) {
                misuse(self, "deactivate called on an inactive plug-in");
                return;
            }
            self.deactivate();
            self.active_ = false;
            // processing_ is cleared too, so after reactivation a process without start_processing
            // is logged again.
            self.processing_ = false;
        });
    }

    static bool startProcessing(const clap_plugin_t* plugin) {
        return guarded(plugin, false, [](PluginBase& self) {
            self.host_.checkAudioThread("start_processing");
            // start_processing is refused while inactive; otherwise processing_ follows the
            // subclass's answer.
            if (!self.active_) {
                misuse(self, "start_processing called on an inactive plug-in");
                return false;
            }
            self.processing_ = self.startProcessing();
            return self.processing_;
        });
    }

    static void stopProcessing(const clap_plugin_t* plugin) {
        guardedVoid(plugin, [](PluginBase& self) {
            self.host_.checkAudioThread("stop_processing");
            // stopProcessing is still forwarded and processing_ cleared even when the plug-in was
            // not processing; the misuse is only logged.
            if (!self.processing_) misuse(self, "stop_processing called while not processing");
            self.stopProcessing();
            self.processing_ = false;
        });
    }

    static void reset(const clap_plugin_t* plugin) {
        guardedVoid(plugin, [](PluginBase& self) {
            self.host_.checkAudioThread("reset");
            // reset is forwarded only while active and is dropped without a log otherwise.
            if (self.active_) self.reset();
        });
    }

    static clap_process_status process(const clap_plugin_t* plugin, const clap_process_t* p) {
        // A null record, a throw, an inactive plug-in and a null block all answer
        // CLAP_PROCESS_ERROR.
        return guarded(plugin, clap_process_status{CLAP_PROCESS_ERROR},
                       [&](PluginBase& self) -> clap_process_status {
                           self.host_.checkAudioThread("process");
                           if (!self.active_ || !p) {
                               misuse(self,
                                      "process called on an inactive plug-in or without a block");
                               return CLAP_PROCESS_ERROR;
                           }
                           // A missing start_processing is logged once: processing_ is then set,
                           // so later blocks run without a new entry.
                           if (!self.processing_) {
                               misuse(self, "process called without start_processing");
                               self.processing_ = true;
                           }
                           return self.process(p);
                       });
    }

    static const void* getExtension(const clap_plugin_t* plugin, const char* id) {
        return guarded(
            plugin, static_cast<const void*>(nullptr), [&](PluginBase& self) -> const void* {
                // Every known id is compared in turn. An id that matches but whose implementsX
                // returns false falls through to null, as does any unknown id.
                if (!id) return nullptr;
                if (!std::strcmp(id, CLAP_EXT_PARAMS) && self.implementsParams()) return &kParams;
                if (!std::strcmp(id, CLAP_EXT_STATE) && self.implementsState()) return &kState;
                if (!std::strcmp(id, CLAP_EXT_NOTE_PORTS) && self.implementsNotePorts())
                    return &kNotePorts;
                if (!std::strcmp(id, CLAP_EXT_NOTE_NAME) && self.implementsNoteName())
                    return &kNoteName;
                // Both preset-load ids give the same table, so hosts that ask by either name find
                // the extension.
                if ((!std::strcmp(id, CLAP_EXT_PRESET_LOAD) ||
                     !std::strcmp(id, CLAP_EXT_PRESET_LOAD_COMPAT)) &&
                    self.implementsPresetLoad())
                    return &kPresetLoad;
                if (!std::strcmp(id, CLAP_EXT_AUDIO_PORTS) && self.implementsAudioPorts())
                    return &kAudioPorts;
                if (!std::strcmp(id, CLAP_EXT_GUI) && self.implementsGui()) return &kGui;
                if (!std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) && self.implementsTimerSupport())
                    return &kTimerSupport;
                if (!std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) && self.implementsPosixFdSupport())
                    return &kPosixFdSupport;
                return nullptr;
            });
    }

    static void onMainThread(const clap_plugin_t* plugin) {
        guardedVoid(plugin, [](PluginBase& self) {
            self.host_.checkMainThread("on_main_thread");
            self.onMainThread();
        });
    }

    // ---- params ----

    static std::uint32_t paramsCount(const clap_plugin_t* plugin) {
        // Passing 0u as the failure value makes R std::uint32_t, matching the C signature; a plain
        // 0 would make it int.
        return mainThreadCall(plugin, "params count", 0u,
                              [](PluginBase& self) { return self.paramsCount(); });
    }

    static bool paramsInfo(const clap_plugin_t* plugin, std::uint32_t index,
                           clap_param_info_t* info) {
        return mainThreadCall(plugin, "params get_info", false, [&](PluginBase& self) {
            // A null info is refused through short-circuit evaluation, so the subclass always gets
            // a pointer it can write to.
            return info && self.paramsInfo(index, info);
        });
    }

    static bool paramsValue(const clap_plugin_t* plugin, clap_id id, double* value) {
        return mainThreadCall(plugin, "params get_value", false, [&](PluginBase& self) {
            return value && self.paramsValue(id, value);
        });
    }

    static bool paramsValueToText(const clap_plugin_t* plugin, clap_id id, double value, char* text,
                                  std::uint32_t size) {
        return mainThreadCall(plugin, "params value_to_text", false, [&](PluginBase& self) {
            // size > 0 is required, so the subclass always has room for at least a terminating
            // zero.
            return text && size > 0 && self.paramsValueToText(id, value, text, size);
        });
    }

    static bool paramsTextToValue(const clap_plugin_t* plugin, clap_id id, const char* text,
                                  double* value) {
        return mainThreadCall(plugin, "params text_to_value", false, [&](PluginBase& self) {
            return text && value && self.paramsTextToValue(id, text, value);
        });
    }

    static void paramsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                            const clap_output_events_t* out) {
        guardedVoid(plugin, [&](PluginBase& self) {
            // The expected thread follows active_: audio thread while active, main thread
            // otherwise, as the header states for paramsFlush.
            if (self.active_)
                self.host_.checkAudioThread("params flush");
            else
                self.host_.checkMainThread("params flush");
            self.paramsFlush(in, out);
        });
    }

    // Aggregate initialisation is positional, so the entries must follow the field order of
    // clap_plugin_params_t; the same holds for each table below.
    static constexpr clap_plugin_params_t kParams = {
        paramsCount, paramsInfo, paramsValue, paramsValueToText, paramsTextToValue, paramsFlush};

    // ---- state ----

    static bool stateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
        return mainThreadCall(plugin, "state save", false, [&](PluginBase& self) {
            // Both the stream and its write function are checked, so stateSave can call
            // stream->write without testing it.
            return stream && stream->write && self.stateSave(stream);
        });
    }

    static bool stateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) {
        return mainThreadCall(plugin, "state load", false, [&](PluginBase& self) {
            // As with saving, a stream without read is refused before stateLoad runs.
            return stream && stream->read && self.stateLoad(stream);
        });
    }

    static constexpr clap_plugin_state_t kState = {stateSave, stateLoad};

    // ---- ports ----

    static std::uint32_t notePortsCount(const clap_plugin_t* plugin, bool isInput) {
        return mainThreadCall(plugin, "note_ports count", 0u,
                              [&](PluginBase& self) { return self.notePortsCount(isInput); });
    }

    static bool notePortsInfo(const clap_plugin_t* plugin, std::uint32_t index, bool isInput,
                              clap_note_port_info_t* info) {
        return mainThreadCall(plugin, "note_ports get", false, [&](PluginBase& self) {
            // As with the other info calls, a null info is refused before the subclass is called.
            return info && self.notePortsInfo(index, isInput, info);
        });
    }

    static constexpr clap_plugin_note_ports_t kNotePorts = {notePortsCount, notePortsInfo};

    static std::uint32_t noteNameCount(const clap_plugin_t* plugin) {
        return mainThreadCall(plugin, "note_name count", 0u,
                              [&](PluginBase& self) { return self.noteNameCount(); });
    }

    static bool noteNameGet(const clap_plugin_t* plugin, std::uint32_t index,
                            clap_note_name_t* name) {
        return mainThreadCall(plugin, "note_name get", false, [&](PluginBase& self) {
            return name && self.noteNameGet(index, name);
        });
    }

    static constexpr clap_plugin_note_name_t kNoteName = {noteNameCount, noteNameGet};

    static bool presetLoadFromLocation(const clap_plugin_t* plugin, std::uint32_t kind,
                                       const char* location, const char* loadKey) {
        return mainThreadCall(plugin, "preset_load from_location", false, [&](PluginBase& self) {
            // location and loadKey are passed on unchecked because, for a load key, location is
            // null by design.
            return self.presetLoadFromLocation(kind, location, loadKey);
        });
    }

    static constexpr clap_plugin_preset_load_t kPresetLoad = {presetLoadFromLocation};

    static std::uint32_t audioPortsCount(const clap_plugin_t* plugin, bool isInput) {
        return mainThreadCall(plugin, "audio_ports count", 0u,
                              [&](PluginBase& self) { return self.audioPortsCount(isInput); });
    }

    static bool audioPortsInfo(const clap_plugin_t* plugin, std::uint32_t index, bool isInput,
                               clap_audio_port_info_t* info) {
        return mainThreadCall(plugin, "audio_ports get", false, [&](PluginBase& self) {
            return info && self.audioPortsInfo(index, isInput, info);
        });
    }

    static constexpr clap_plugin_audio_ports_t kAudioPorts = {audioPortsCount, audioPortsInfo};

    // ---- gui ----

    static constexpr clap_plugin_gui_t kGui = {
        [](const clap_plugin_t* p, const char* api, bool floating) {
            // Captureless lambdas convert to plain function pointers, which is how they fill this
            // constexpr table in the field order of clap_plugin_gui_t.
            return mainThreadCall(p, "gui is_api_supported", false, [&](PluginBase& self) {
                return api && self.guiIsApiSupported(api, floating);
            });
        },
        [](const clap_plugin_t* p, const char** api, bool* floating) {
            return mainThreadCall(p, "gui get_preferred_api", false, [&](PluginBase& self) {
                // Both out-pointers must be non-null, so the subclass can set the API and the
                // floating flag without checks.
                return api && floating && self.guiGetPreferredApi(api, floating);
            });
        },
        [](const clap_plugin_t* p, const char* api, bool floating) {
            return mainThreadCall(p, "gui create", false, [&](PluginBase& self) {
                return api && self.guiCreate(api, floating);
            });
        },
        [](const clap_plugin_t* p) {
            // gui destroy is void in C, so the bool result is discarded and only the check and the
            // guard matter.
            mainThreadCall(p, "gui destroy", false, [](PluginBase& self) {
                self.guiDestroy();
                return true;
            });
        },
        [](const clap_plugin_t* p, double scale) {
            return mainThreadCall(p, "gui set_scale", false,
                                  [&](PluginBase& self) { return self.guiSetScale(scale); });
        },
        [](const clap_plugin_t* p, std::uint32_t* w, std::uint32_t* h) {
            return mainThreadCall(p, "gui get_size", false, [&](PluginBase& self) {
                return w && h && self.guiGetSize(w, h);
            });
        },
        [](const clap_plugin_t* p) {
            return mainThreadCall(p, "gui can_resize", false,
                                  [](PluginBase& self) { return self.guiCanResize(); });
        },
        [](const clap_plugin_t* p, clap_gui_resize_hints_t* hints) {
            return mainThreadCall(p, "gui get_resize_hints", false, [&](PluginBase& self) {
                return hints && self.guiGetResizeHints(hints);
            });
        },
        [](const clap_plugin_t* p, std::uint32_t* w, std::uint32_t* h) {
            return mainThreadCall(p, "gui adjust_size", false, [&](PluginBase& self) {
                return w && h && self.guiAdjustSize(w, h);
            });
        },
        [](const clap_plugin_t* p, std::uint32_t w, std::uint32_t h) {
            return mainThreadCall(p, "gui set_size", false,
                                  [&](PluginBase& self) { return self.guiSetSize(w, h); });
        },
        [](const clap_plugin_t* p, const clap_window_t* window) {
            return mainThreadCall(p, "gui set_parent", false, [&](PluginBase& self) {
                return window && self.guiSetParent(window);
            });
        },
        [](const clap_plugin_t* p, const clap_window_t* window) {
            return mainThreadCall(p, "gui set_transient", false, [&](PluginBase& self) {
                return window && self.guiSetTransient(window);
            });
        },
        [](const clap_plugin_t* p, const char* title) {
            mainThreadCall(p, "gui suggest_title", false, [&](PluginBase& self) {
                // A null title is skipped rather than passed on; the host gets no answer either
                // way.
                if (title) self.guiSuggestTitle(title);
                return true;
            });
        },
        [](const clap_plugin_t* p) {
            return mainThreadCall(p, "gui show", false,
                                  [](PluginBase& self) { return self.guiShow(); });
        },
        [](const clap_plugin_t* p) {
            return mainThreadCall(p, "gui hide", false,
                                  [](PluginBase& self) { return self.guiHide(); });
        },
    };

    // ---- timer and posix fd support ----

    static constexpr clap_plugin_timer_support_t kTimerSupport = {
        [](const clap_plugin_t* p, clap_id timerId) {
            // Timer ids come from host().registerTimer, so the subclass can tell its timers apart
            // by the id it stored.
            mainThreadCall(p, "timer_support on_timer", false, [&](PluginBase& self) {
                self.onTimer(timerId);
                return true;
            });
        },
    };

    static constexpr clap_plugin_posix_fd_support_t kPosixFdSupport = {
        [](const clap_plugin_t* p, int fd, clap_posix_fd_flags_t flags) {
            // flags say which of read, write or error happened for fd, which the subclass
            // registered through host().registerPosixFd.
            mainThreadCall(p, "posix_fd_support on_fd", false, [&](PluginBase& self) {
                self.onPosixFd(fd, flags);
                return true;
            });
        },
    };

    // Only the core calls are written into the record; the extension tables are reached through
    // get_extension alone.
    static void fill(clap_plugin_t& plugin) {
        plugin.init = init;
        plugin.destroy = destroy;
        plugin.activate = activate;
        plugin.deactivate = deactivate;
        plugin.start_processing = startProcessing;
        plugin.stop_processing = stopProcessing;
        plugin.reset = reset;
        plugin.process = process;
        plugin.get_extension = getExtension;
        plugin.on_main_thread = onMainThread;
    }
};

PluginBase::PluginBase(const clap_plugin_descriptor_t* descriptor, const clap_host_t* host)
    : host_(host) {
    // Zeroing first means no field of the record is left indeterminate before fill sets the
    // function pointers.
    plugin_ = {};
    plugin_.desc = descriptor;
    // This is the pointer from reads back; the record lives inside the object, so it is valid
    // exactly as long as the object is.
    plugin_.plugin_data = this;
    // host_ holds only the host record at this point; its extensions are found later, in init.
    PluginCalls::fill(plugin_);
}

} // namespace plok
