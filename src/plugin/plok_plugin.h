// PlokPlugin: the one plug-in class. It owns everything an instance needs (the parameter store,
// the real-time player's state and fixed-size event lists, the compiled patterns, the editor's
// view and message queue) and delegates all musical work to the engine.
//
// Threads: the host's main thread constructs, activates, loads and saves state, runs the export
// (onMainThread) and the editor's message handler; the host's audio thread runs process, reset
// and, while active, the parameter flush. Members marked "audio thread" are touched only there.
#pragma once

#include "clap/plugin_base.h"
#include "engine/params.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "plugin/gui_queue.h"
#include "plugin/pattern_cache.h"
#include "plugin/view.h"

#include <atomic>
#include <cstdint>

namespace plok {

class PlokPlugin final : public PluginBase {
  public:
    static const clap_plugin_descriptor_t descriptor;

    explicit PlokPlugin(const clap_host_t* host);

    // The editor's message handler: applies a value, queues the message for the host and asks
    // for a parameter flush. Main thread.
    void handleGuiEvent(const GuiEvent& event);

    // Read by the editor without a lock.
    const Params& parameters() const { return params; }
    const View& playbackView() const { return view; }

    // One note event of the current block.
    struct Out {
        std::uint32_t time = 0; // sample offset inside the block
        bool on = false;
        std::int32_t key = 0;     // 0..127
        double velocity = 0.0;    // 0..1; 0 for note-offs
        std::int32_t channel = 0; // 0..15
    };

    // A note sent as note-on that waits for its note-off.
    struct Sounding {
        std::int32_t key = 0;
        std::int32_t channel = 0;
        std::int64_t offSample = 0; // absolute sample at which the note-off is due
        std::int64_t onSample = 0;  // absolute sample of the note-on
        std::int32_t outIndex = 0;  // its note-on in outs during the block it started in
    };

    static constexpr std::uint32_t kMaxEvents = 1024;
    static constexpr std::uint32_t kMaxSounding = 128;

  private:
    template <typename T, std::uint32_t N>
    struct List {
        T items[N];
        std::uint32_t count = 0;
        bool full() const { return count >= N; }
        void push(const T& item) { items[count++] = item; }
    };

    bool activate(double rate, std::uint32_t minFrames, std::uint32_t maxFrames) override;
    clap_process_status process(const clap_process_t* process) override;
    void reset() override;
    void onMainThread() override;

    bool implementsState() const override { return true; }
    bool stateSave(const clap_ostream_t* stream) override;
    bool stateLoad(const clap_istream_t* stream) override;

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

    // The apply rule: every value from the host or the editor enters the store here. A rising
    // edge of "Export MIDI" requests the export on the main thread. Any thread.
    void setParam(std::uint32_t id, double value);

    // The player (audio thread).
    void handleInput(const clap_event_header_t* event, bool transportMode);
    void generate(double beat, double beatsPerSample, std::uint32_t frames, bool held,
                  std::uint32_t endFrame, std::int32_t key);
    void finish(std::uint32_t frames);
    void flushOffs(std::uint32_t time);
    void emit(const clap_output_events_t* out);
    void releaseUpTo(std::int64_t lastSample);
    void removeSounding(std::uint32_t index);
    void sendExportReset(const clap_output_events_t* out);
    // Sends the queued editor messages as parameter events. Audio thread, or the main thread
    // in the parameter flush while inactive.
    void drainGuiEvents(const clap_output_events_t* out);

    void exportMidi(); // main thread

    Params params;
    double sampleRate = 48000.0;
    // Audio thread.
    std::int64_t sampleCounter = 0;
    std::int32_t heldKey = -1;
    std::int64_t keyDownSample = 0;
    std::int64_t releaseSample = -1;
    bool wasPlaying = false;
    List<Out, kMaxEvents> ons;
    List<Out, kMaxEvents> outs;
    Out sortBuffer[kMaxEvents];
    List<Sounding, kMaxSounding> sounding;
    std::int64_t blockStart = 0;
    std::uint32_t blockFrames = 0;
    std::int32_t channel = 9;
    std::int64_t gateSamples = 1920;
    PatternCache patterns;
    Settings settings;
    Timing timing;
    Keys keys;
    // Shared between threads.
    std::atomic<bool> exportRequested{false};
    std::atomic<bool> exportDone{false};
    View view;
    GuiQueue guiQueue;
};

} // namespace plok
