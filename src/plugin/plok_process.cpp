// PlokPlugin's audio-thread side: each block's host events into the player and the player's
// notes back to the host, the parameter flush, and the parameter events the plug-in sends of
// its own. Nothing here allocates, locks or waits.
#include "plugin/plok_plugin.h"

#include <algorithm>
#include <cmath>

namespace plok {

namespace {

// The fastest tempo taken from a host, as plok render's limit: far above any host's, and low
// enough that every position and length in beats stays a number the renderer and the MIDI
// writer can hold.
constexpr double kMaxTempo = 1000.0;

// MIDI's channel mode messages that end every note: all sound off and all notes off.
constexpr std::uint8_t kAllSoundOff = 120;
constexpr std::uint8_t kAllNotesOff = 123;

// A missing transport is a stopped one at 120 bpm; so is a tempo no host could mean.
HostTransport readTransport(const clap_event_transport_t* transport) {
    HostTransport t;
    if (!transport) return t;
    const double bpm = transport->tempo;
    if ((transport->flags & CLAP_TRANSPORT_HAS_TEMPO) && bpm > 0.0 && bpm <= kMaxTempo)
        t.tempo = bpm; // NaN fails both
    const std::uint32_t playing = CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    t.playing = (transport->flags & playing) == playing;
    t.beat = static_cast<double>(transport->song_pos_beats) / CLAP_BEATTIME_FACTOR;
    return t;
}

// The host's loop, when it is active.
struct HostLoop {
    bool active = false;
    double startBeat = 0.0;
    double endBeat = 0.0;
};

// A loop shorter than this many samples does not split a block; nor does one wrapping more
// often in a block than kMaxLoopWraps: the rest of such a block plays on unsplit, so an absurd
// loop cannot stall the audio thread.
constexpr double kMinLoopSamples = 1.0;
constexpr std::uint32_t kMaxLoopWraps = 64;

// The host's loop in beats, while it is active and at least kMinLoopSamples long.
HostLoop readLoop(const clap_event_transport_t* transport, double beatsPerSample) {
    HostLoop loop;
    if (!transport) return loop;
    const std::uint32_t needed = CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_LOOP_ACTIVE;
    const double start = static_cast<double>(transport->loop_start_beats) / CLAP_BEATTIME_FACTOR;
    const double end = static_cast<double>(transport->loop_end_beats) / CLAP_BEATTIME_FACTOR;
    loop.active =
        (transport->flags & needed) == needed && end - start >= kMinLoopSamples * beatsPerSample;
    loop.startBeat = start;
    loop.endBeat = end;
    return loop;
}

// How many of the part's frames play before the song position reaches the loop's end and
// wraps: the first frame at or past the end; all of them when it does not wrap in the part.
std::uint32_t loopWrapFrame(const HostLoop& loop, const HostTransport& transport,
                            std::uint32_t frames, double beatsPerSample) {
    if (!loop.active || !(transport.beat < loop.endBeat)) return frames;
    const double wrap = std::ceil((loop.endBeat - transport.beat) / beatsPerSample);
    return wrap < frames ? static_cast<std::uint32_t>(wrap) : frames;
}

clap_event_header_t header(std::uint32_t size, std::uint32_t time, std::uint16_t type,
                           std::uint32_t flags = 0) {
    return {size, time, CLAP_CORE_EVENT_SPACE_ID, type, flags};
}

void push(const clap_output_events_t* out, const clap_event_header_t& event) {
    if (out && out->try_push) out->try_push(out, &event); // a refused event is not retried
}

void sendParamValue(const clap_output_events_t* out, std::uint32_t id, double value,
                    std::uint32_t time = 0, std::uint32_t flags = 0) {
    clap_event_param_value_t event{};
    event.header = header(sizeof event, time, CLAP_EVENT_PARAM_VALUE, flags);
    event.param_id = id;
    event.cookie = nullptr;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    push(out, event.header);
}

void sendGesture(const clap_output_events_t* out, std::uint32_t id, bool begin) {
    clap_event_param_gesture_t event{};
    event.header = header(sizeof event, 0,
                          begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END);
    event.param_id = id;
    push(out, event.header);
}

} // namespace

// One block, in order: the plug-in's own parameter events (the end of an export, the editor's
// messages), then the block in parts, each with the host's events of its frames and then the
// player's notes. A block runs in one part unless the host's loop wraps inside it. Playback
// starting or stopping starts the open editor's frames, which then follow it on their own.
clap_process_status PlokPlugin::process(const clap_process_t* p) {
    const clap_output_events_t* out = p->out_events;
    sendExportReset(out);
    drainGuiEvents(out);
    const bool wasRunning = player_.view().running.load(std::memory_order_relaxed);
    HostTransport transport = readTransport(p->transport);
    const double beatsPerSample = transport.tempo / 60.0 / sampleRate_;
    const HostLoop loop = readLoop(p->transport, beatsPerSample);
    InputCursor in{p->in_events};
    std::uint32_t start = 0;
    std::uint32_t wraps = 0;
    do { // a block of no frames plays too: it may carry events
        std::uint32_t end = p->frames_count;
        if (transport.playing && wraps++ < kMaxLoopWraps)
            end = start + loopWrapFrame(loop, transport, end - start, beatsPerSample);
        playPart(start, end, transport, in, end == p->frames_count, out);
        transport.beat = loop.startBeat; // where the song position wraps to
        start = end;
    } while (start < p->frames_count);
    if (player_.view().running.load(std::memory_order_relaxed) != wasRunning) showChange();
    return CLAP_PROCESS_CONTINUE;
}

// The frames [start, end) as a block of their own: the host's events before end (every one
// left for the last part), their times and the notes' counted from start.
void PlokPlugin::playPart(std::uint32_t start, std::uint32_t end, const HostTransport& transport,
                          InputCursor& in, bool last, const clap_output_events_t* out) {
    switchedInBlock_ = false;
    player_.beginBlock(end - start);
    const clap_input_events_t* events = in.events;
    const std::uint32_t count = events && events->size && events->get ? events->size(events) : 0;
    for (; in.next < count; ++in.next) {
        const clap_event_header_t* event = events->get(events, in.next);
        if (!last && event && event->time >= end) break;
        handleInput(event, start);
    }
    emitBlock(player_.play(transport), start, out);
}

void PlokPlugin::handleInput(const clap_event_header_t* event, std::uint32_t partStart) {
    if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID) return;
    const std::uint32_t time = event->time > partStart ? event->time - partStart : 0;
    switch (event->type) {
    case CLAP_EVENT_PARAM_VALUE: {
        if (event->size < sizeof(clap_event_param_value_t)) return;
        const auto* e = reinterpret_cast<const clap_event_param_value_t*>(event);
        setParam(e->param_id, e->value);
        return;
    }
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
    case CLAP_EVENT_NOTE_CHOKE: {
        if (event->size < sizeof(clap_event_note_t)) return;
        const auto* e = reinterpret_cast<const clap_event_note_t*>(event);
        // A note-on of velocity 0 ends the key, as it does in MIDI; so does one of no velocity.
        if (event->type == CLAP_EVENT_NOTE_ON) {
            if (e->velocity > 0.0)
                player_.noteOn(time, e->key, e->channel, e->velocity);
            else if (e->key >= 0) // a note-on has no wildcards: channel -1 plays as channel 0
                player_.noteOff(time, e->key, std::max<std::int32_t>(e->channel, 0));
        } else if (event->type == CLAP_EVENT_NOTE_CHOKE)
            player_.choke(time, e->key, e->channel);
        else
            player_.noteOff(time, e->key, e->channel);
        return;
    }
    case CLAP_EVENT_MIDI: {
        if (event->size < sizeof(clap_event_midi_t)) return;
        const auto* e = reinterpret_cast<const clap_event_midi_t*>(event);
        const std::uint8_t status = e->data[0] & 0xF0;
        const std::int32_t channel = e->data[0] & 0x0F;
        if (status == 0x90 && e->data[2] > 0)
            player_.noteOn(time, e->data[1], channel, e->data[2] / 127.0);
        else if (status == 0x80 || status == 0x90)
            player_.noteOff(time, e->data[1], channel);
        else if (status == 0xB0 && (e->data[1] == kAllSoundOff || e->data[1] == kAllNotesOff))
            player_.stopAll(time);
        else if (status == 0xC0)
            player_.programChange(time, e->data[1]);
        return;
    }
    default:
        return;
    }
}

void PlokPlugin::emit(std::span<const Player::Out> events, std::uint32_t partStart,
                      const clap_output_events_t* out) const {
    const bool midi = !host().takesClapNotes();
    for (const Player::Out& o : events) {
        const std::uint32_t time = partStart + o.time;
        if (midi) {
            clap_event_midi_t event{};
            event.header = header(sizeof event, time, CLAP_EVENT_MIDI);
            event.port_index = 0;
            const long velocity = std::clamp(std::lround(o.velocity * 127.0), 1L, 127L);
            event.data[0] = static_cast<std::uint8_t>((o.on ? 0x90 : 0x80) | (o.channel & 0x0F));
            event.data[1] = static_cast<std::uint8_t>(o.key);
            event.data[2] = o.on ? static_cast<std::uint8_t>(velocity) : 0;
            push(out, event.header);
        } else {
            clap_event_note_t event{};
            event.header =
                header(sizeof event, time, o.on ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF);
            event.note_id = -1;
            event.port_index = 0;
            event.channel = static_cast<std::int16_t>(o.channel);
            event.key = static_cast<std::int16_t>(o.key);
            event.velocity = o.velocity;
            push(out, event.header);
        }
    }
}

// The player's notes, and a switch's values at its time: after the notes before it, before
// the notes from it on, so the host's list stays in time order.
void PlokPlugin::emitBlock(std::span<const Player::Out> events, std::uint32_t partStart,
                           const clap_output_events_t* out) {
    if (!switchedInBlock_) {
        emit(events, partStart, out);
        return;
    }
    const auto from = std::partition_point(
        events.begin(), events.end(), [&](const Player::Out& o) { return o.time < switchTime_; });
    emit({events.begin(), from}, partStart, out);
    for (std::uint32_t i = 0; i < switchedCount_; ++i)
        sendParamValue(out, switchedIds_[i], params_.get(switchedIds_[i]), partStart + switchTime_);
    emit({from, events.end()}, partStart, out);
}

void PlokPlugin::switchPreset(std::uint32_t time, const PresetBank& bank, std::uint32_t index) {
    const BankEntry& entry = bank.entries[index];
    switchTime_ = time;
    switchedCount_ = 0;
    switchedInBlock_ = true;
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        if (isSetupParam(id)) continue;
        const double before = params_.get(id);
        setParam(id, entry.values[id]);
        if (params_.get(id) != before) switchedIds_[switchedCount_++] = id;
    }
    presetSwitched_.store(bank.generation << 8 | index);
    wakeMainThread();
}

void PlokPlugin::paramsFlush(const clap_input_events_t* in, const clap_output_events_t* out) {
    if (in && in->size && in->get) {
        const std::uint32_t count = in->size(in);
        for (std::uint32_t i = 0; i < count; ++i) {
            const clap_event_header_t* event = in->get(in, i);
            if (event && event->space_id == CLAP_CORE_EVENT_SPACE_ID &&
                event->type == CLAP_EVENT_PARAM_VALUE &&
                event->size >= sizeof(clap_event_param_value_t)) {
                const auto* e = reinterpret_cast<const clap_event_param_value_t*>(event);
                setParam(e->param_id, e->value);
            }
        }
    }
    drainGuiEvents(out);
    sendExportReset(out);
}

// The export already stored "Export MIDI"'s return to 0 on the main thread; this tells the
// host, once. The change is the plug-in's own, not the user's: not to be recorded.
void PlokPlugin::sendExportReset(const clap_output_events_t* out) {
    if (!exportDone_.exchange(false)) return;
    sendParamValue(out, kParamExportMidi, params_.get(kParamExportMidi), 0, CLAP_EVENT_DONT_RECORD);
}

void PlokPlugin::drainGuiEvents(const clap_output_events_t* out) {
    GuiEvent event;
    while (guiQueue_.pop(event)) {
        if (event.kind == GuiEvent::kValue)
            sendParamValue(out, event.id, params_.get(event.id)); // the store's value now
        else
            sendGesture(out, event.id, event.kind == GuiEvent::kBegin);
    }
}

} // namespace plok
