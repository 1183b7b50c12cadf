// PlokPlugin: the one plug-in class. It owns everything an instance needs (the parameter store,
// the player, the editor's message queue) and speaks CLAP for them: it turns the host's calls
// and events into calls on the store and the player, and their results into the host's events.
// All musical work is the engine's and the player's.
//
// Threads: the host's main thread constructs, activates, loads and saves state, runs the export
// (onMainThread, the wake descriptor's callback, or the export timer) and the editor's message
// handler; the host's audio thread runs process, reset and, while active, the parameter flush.
#pragma once

#include "bridge/export_outcome.h"
#include "bridge/view.h"
#include "clap/plugin_base.h"
#include "engine/custom.h"
#include "engine/drum_names.h"
#include "engine/params.h"
#include "engine/preset.h"
#include "engine/preset_name.h"
#include "files/preset_list.h"
#include "player/player.h"
#include "plugin/gui_queue.h"
#include "plugin/hosted_editor.h"
#include "plugin/main_thread_wake.h"
#include "plugin/program_bank.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plok {

class PlokPlugin final : public PluginBase, private PresetSwitcher {
  public:
    static const clap_plugin_descriptor_t descriptor;

    explicit PlokPlugin(const clap_host_t* host);
    ~PlokPlugin() override;

    // The editor's message handler: applies a value, queues the message for the host and asks
    // for a parameter flush. Main thread.
    void handleGuiEvent(const GuiEvent& event);

    // Sets or clears a card's own rudiment (param kParamRudimentA or kParamRudimentB): the
    // player takes it at its next block, the next saved state holds it, and the host hears that
    // its project changed. Main thread.
    void setCustom(std::uint32_t param, const CustomRudiment& custom);

    // The playback the player reports, read without a lock (the editor reads the same record).
    // Any thread.
    const View& playbackView() const { return player_.view(); }

  private:
    bool activate(double rate, std::uint32_t minFrames, std::uint32_t maxFrames) override;
    void deactivate() override;
    clap_process_status process(const clap_process_t* process) override;
    void reset() override;
    void onMainThread() override;

    bool implementsState() const override { return true; }
    bool stateSave(const clap_ostream_t* stream) override;
    bool stateLoad(const clap_istream_t* stream) override;

    // A user preset file by its path, or a factory preset by its load key "CATEGORY/NAME".
    bool implementsPresetLoad() const override { return true; }
    bool presetLoadFromLocation(std::uint32_t locationKind, const char* location,
                                const char* loadKey) override;

    bool implementsAudioPorts() const override { return true; }
    std::uint32_t audioPortsCount(bool isInput) const override;

    bool implementsParams() const override { return true; }
    std::uint32_t paramsCount() const override;
    bool paramsInfo(std::uint32_t index, clap_param_info_t* info) const override;
    bool paramsValue(clap_id id, double* value) override;
    bool paramsValueToText(clap_id id, double value, char* text, std::uint32_t size) override;
    bool paramsTextToValue(clap_id id, const char* text, double* value) override;
    void paramsFlush(const clap_input_events_t* in, const clap_output_events_t* out) override;

    bool implementsNotePorts() const override { return true; }
    std::uint32_t notePortsCount(bool isInput) const override;
    bool notePortsInfo(std::uint32_t index, bool isInput,
                       clap_note_port_info_t* info) const override;

    // The names of the keys the voices play, for the host's note editors. Main thread.
    bool implementsNoteName() const override { return true; }
    std::uint32_t noteNameCount() override;
    bool noteNameGet(std::uint32_t index, clap_note_name_t* name) override;

    // The editor, embedded in the host's X11 window (plok_gui.cpp). Main thread.
    bool implementsGui() const override { return true; }
    bool guiIsApiSupported(const char* api, bool isFloating) override;
    bool guiGetPreferredApi(const char** api, bool* isFloating) override;
    bool guiCreate(const char* api, bool isFloating) override;
    void guiDestroy() override;
    bool guiSetParent(const clap_window_t* window) override;
    bool guiShow() override;
    bool guiHide() override;
    bool guiGetSize(std::uint32_t* width, std::uint32_t* height) override;
    bool guiCanResize() override { return true; }
    bool guiGetResizeHints(clap_gui_resize_hints_t* hints) override;
    bool guiAdjustSize(std::uint32_t* width, std::uint32_t* height) override;
    bool guiSetSize(std::uint32_t width, std::uint32_t height) override;

    // The host's timer and descriptor callbacks. A host that watches descriptors gets no timer
    // at all: the wake descriptor calls the main thread only when there is work (the work of
    // onMainThread, for a host that ignores request_callback, and a change the editor must
    // show), and the editor has its X connection and its frame timer descriptor. A host without
    // posix-fd-support gets the export timer while active, which serves the same work.
    bool implementsTimerSupport() const override { return true; }
    void onTimer(clap_id timerId) override;
    bool implementsPosixFdSupport() const override { return true; }
    void onPosixFd(int fd, clap_posix_fd_flags_t flags) override;

    // The apply rule: every value from the host, the editor or the export enters the store
    // here. A rising edge of "Export MIDI" requests the export on the main thread. Any thread.
    void setParam(std::uint32_t id, double value);

    // Asks the host for onMainThread's work: request_callback, and the wake descriptor for a
    // host that ignores it. Any thread, the audio thread included: nothing here waits.
    void wakeMainThread();
    // Something the open editor shows changed (a value, playback starting or stopping, the own
    // rudiments): its frames start. Nothing while no editor is open. Any thread.
    void showChange();

    // Audio thread (and the parameter flush on the main thread while inactive).
    // The block's host events, read part by part: the index of the next one to handle.
    struct InputCursor {
        const clap_input_events_t* events = nullptr;
        std::uint32_t next = 0;
    };
    void playPart(std::uint32_t start, std::uint32_t end, const HostTransport& transport,
                  InputCursor& in, bool last, const clap_output_events_t* out);
    // Event and note times are counted from the start of the part the player plays.
    void handleInput(const clap_event_header_t* event, std::uint32_t partStart);
    void emit(std::span<const Player::Out> events, std::uint32_t partStart,
              const clap_output_events_t* out) const;
    void emitBlock(std::span<const Player::Out> events, std::uint32_t partStart,
                   const clap_output_events_t* out);
    // A program change's switch: stores the preset's values through setParam, keeps the ids
    // whose values changed for the host, and tells the main thread. Audio thread.
    void switchPreset(std::uint32_t time, const PresetBank& bank, std::uint32_t index) override;
    void sendExportReset(const clap_output_events_t* out);
    void drainGuiEvents(const clap_output_events_t* out);

    // Main thread.
    void applyLoadedPreset(const Preset& preset, const PresetKey& key);
    void followPresetCategory(bool readFolder);
    void takePresetList(std::shared_ptr<const std::vector<files::PresetListing>> list);
    void logPresetNotes(const PresetKey& key) const;
    void takePresetSwitch();
    void announceNoteNames();
    void followWake();
    void unregisterExportTimer();
    void serveExport();
    ExportOutcome exportMidi();
    void showExportOutcome(const ExportOutcome& outcome);
    // The loaded preset's name while the values are still the preset's, for the export's title;
    // empty otherwise.
    std::string unchangedPresetName() const;

    Params params_;
    CustomRudiments customs_; // main thread; the player has its own copy
    PresetKey preset_;        // main thread: the preset the values came from; empty when none
    Player player_{params_, this};
    double sampleRate_ = 48000.0; // set by activate, read by the audio thread
    // The presets program changes choose from, and the generation of the bank last handed to
    // the player. Main thread.
    ProgramBank programBank_;
    std::uint64_t bankGeneration_ = 0;
    // A switch of this block: its time and the parameters it changed. Audio thread.
    std::uint32_t switchTime_ = 0;
    std::uint32_t switchedIds_[kParamCount] = {};
    std::uint32_t switchedCount_ = 0;
    bool switchedInBlock_ = false;
    // The last switch for the main thread: the bank's generation above the entry's index in the
    // low 8 bits; 0 when none is waiting.
    std::atomic<std::uint64_t> presetSwitched_{0};
    clap_id exportTimer_ = CLAP_INVALID_ID; // main thread
    MainThreadWake wake_;
    bool wakeWatched_ = false; // main thread: the host watches wake_
    bool active_ = false;      // main thread
    // The keys the host last heard of, and the names it last read. Main thread.
    Keys announcedKeys_;
    std::vector<KeyName> noteNames_;
    // Shared between threads.
    std::atomic<bool> exportRequested_{false};
    std::atomic<bool> exportDone_{false};
    // Set when a value that chooses the keys changes; the main thread tells the host.
    std::atomic<bool> keysChanged_{false};
    GuiQueue guiQueue_;
    std::atomic<bool> editorOpen_{false};
    // Main thread. Last, so it closes before anything it reads goes.
    std::unique_ptr<HostedEditor> editor_;
};

} // namespace plok
