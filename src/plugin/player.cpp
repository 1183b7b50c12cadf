// The real-time player: what PlokPlugin does with each block on the audio thread. Nothing here
// allocates, locks or waits; every list is a fixed-size member.
#include "plugin/plok_plugin.h"

#include "plugin/stable_sort.h"

#include <algorithm>
#include <cmath>

namespace plok {

namespace {

// A block can touch only a few loops at any sane tempo; an absurd one must not stall the block.
constexpr std::int64_t kMaxLoopsPerBlock = 1024;

// The fastest tempo taken from a host, as plok render's limit: far above any host's, and low
// enough that every position and length in beats stays a number the renderer and the MIDI
// writer can hold.
constexpr double kMaxTempo = 1000.0;

double hostTempo(const clap_event_transport_t* transport) {
    if (!transport || !(transport->flags & CLAP_TRANSPORT_HAS_TEMPO)) return 120.0;
    const double bpm = transport->tempo;
    return bpm > 0.0 && bpm <= kMaxTempo ? bpm : 120.0; // NaN fails both
}

std::int32_t nearestInt(double value) {
    return static_cast<std::int32_t>(nearest(value));
}

// A slot index from a count of steps, kept within 0..length.
std::int32_t slotIndex(double steps, std::int32_t length) {
    if (!(steps > 0.0)) return 0;
    return steps < length ? static_cast<std::int32_t>(steps) : length;
}

clap_event_header_t header(std::uint32_t size, std::uint32_t time, std::uint16_t type) {
    return {size, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

void push(const clap_output_events_t* out, const clap_event_header_t& event) {
    if (out && out->try_push) out->try_push(out, &event); // a refused event is not retried
}

void sendParamValue(const clap_output_events_t* out, std::uint32_t id, double value) {
    clap_event_param_value_t event{};
    event.header = header(sizeof event, 0, CLAP_EVENT_PARAM_VALUE);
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

clap_process_status PlokPlugin::process(const clap_process_t* p) {
    const std::uint32_t frames = p->frames_count;
    const clap_output_events_t* out = p->out_events;
    blockStart = sampleCounter;
    blockFrames = frames;
    outs.count = 0;
    ons.count = 0;

    sendExportReset(out);
    drainGuiEvents(out);

    // The mode of this block is the one stored before its events: a change among them takes
    // effect from the next block, for incoming notes and generation alike.
    const bool transportMode = nearestInt(params.get(kParamTrigger)) == 1;
    const clap_input_events_t* in = p->in_events;
    if (in && in->size && in->get) {
        const std::uint32_t count = in->size(in);
        for (std::uint32_t i = 0; i < count; ++i)
            handleInput(in->get(in, i), transportMode);
    }

    const clap_event_transport_t* transport = p->transport;
    const double bpm = hostTempo(transport);
    view.tempo.store(bpm, std::memory_order_relaxed);
    view.running.store(false, std::memory_order_relaxed);

    settings = params.settings();
    fillTimingAndKeys(params, bpm, timing, keys);
    channel = nearestInt(params.get(kParamChannel)) - 1;
    gateSamples =
        std::max<std::int64_t>(1, std::llround(params.get(kParamGate) * 0.001 * sampleRate));
    const double beatsPerSample = bpm / 60.0 / sampleRate;

    if (transportMode) {
        heldKey = -1;
        const std::uint32_t playing = CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
        if (transport && (transport->flags & playing) == playing) {
            const double beat =
                static_cast<double>(transport->song_pos_beats) / CLAP_BEATTIME_FACTOR;
            generate(beat, beatsPerSample, frames, false, frames, -1);
            wasPlaying = true;
        } else {
            if (wasPlaying) flushOffs(0);
            wasPlaying = false;
        }
    } else {
        wasPlaying = false;
        if (heldKey >= 0) {
            const double position =
                static_cast<double>(blockStart - keyDownSample) * beatsPerSample;
            const std::int64_t end =
                releaseSample < 0 ? frames
                                  : std::clamp<std::int64_t>(releaseSample - blockStart, 0, frames);
            generate(position, beatsPerSample, frames, true, static_cast<std::uint32_t>(end),
                     heldKey);
            if (releaseSample >= 0) {
                heldKey = -1;
                releaseSample = -1;
            }
        }
    }

    finish(frames);
    emit(out);
    sampleCounter += frames;
    return CLAP_PROCESS_CONTINUE;
}

void PlokPlugin::handleInput(const clap_event_header_t* event, bool transportMode) {
    if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID) return;
    bool on = false;
    std::int32_t key = -1, noteChannel = 0;
    double velocity = 0.0;
    switch (event->type) {
    case CLAP_EVENT_PARAM_VALUE:
        if (event->size < sizeof(clap_event_param_value_t)) return;
        {
            const auto* e = reinterpret_cast<const clap_event_param_value_t*>(event);
            setParam(e->param_id, e->value);
        }
        return;
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF: {
        if (event->size < sizeof(clap_event_note_t)) return;
        const auto* e = reinterpret_cast<const clap_event_note_t*>(event);
        on = event->type == CLAP_EVENT_NOTE_ON;
        key = e->key;
        noteChannel = e->channel < 1 ? 0 : e->channel; // the wildcard -1 becomes 0
        velocity = e->velocity;
        break;
    }
    case CLAP_EVENT_MIDI: {
        if (event->size < sizeof(clap_event_midi_t)) return;
        const auto* e = reinterpret_cast<const clap_event_midi_t*>(event);
        const std::uint8_t status = e->data[0] & 0xF0;
        if (status != 0x80 && status != 0x90) return;
        on = status == 0x90 && e->data[2] > 0;
        key = e->data[1];
        noteChannel = e->data[0] & 0x0F;
        velocity = e->data[2] / 127.0;
        break;
    }
    default:
        return;
    }
    if (key < 0 || key > 127) return;

    if (transportMode) {
        // A channel beyond MIDI's sixteen cannot be passed on; a held key ignores channels.
        if (outs.full() || noteChannel > 15) return;
        // A passed-through note keeps its time, kept inside the block for a host that sent it
        // beyond the end.
        const std::uint32_t time = std::min(event->time, blockFrames > 0 ? blockFrames - 1 : 0);
        // Velocities from outside are kept within the note's range; NaN counts as silence.
        velocity = velocity >= 0.0 ? std::min(velocity, 1.0) : 0.0;
        outs.push({time, on, key, on ? velocity : 0.0, noteChannel});
    } else if (on) {
        heldKey = key;
        keyDownSample = blockStart + event->time;
        releaseSample = -1;
    } else if (key == heldKey) {
        releaseSample = blockStart + event->time;
    }
}

void PlokPlugin::generate(double beat, double beatsPerSample, std::uint32_t frames, bool held,
                          std::uint32_t endFrame, std::int32_t key) {
    // Every loop has the same length and steps per beat, so any compiled loop gives them.
    const Pattern& shape = patterns.anyLoop(settings);
    if (shape.length == 0) return;
    const std::int32_t length = shape.length;
    const double step = stepLength(shape, timing.rate);
    const double loopLength = length * step;
    const double endBeat = beat + frames * beatsPerSample;

    if (loopLength > 0.0) {
        const double b = std::max(beat, 0.0);
        const double n = std::floor(b / loopLength);
        view.loop.store(static_cast<std::int64_t>(n), std::memory_order_relaxed);
        view.position.store(b - n * loopLength, std::memory_order_relaxed);
        view.running.store(true, std::memory_order_relaxed);
    }

    // Graces, swing and humanisation can move a note up to this far from its loop's span.
    const double lookahead = 2.0 * loopLength / length + 12.0 * timing.graceGap + timing.humanTime;
    const double firstLoop = std::floor((beat - lookahead) / loopLength);
    const double lastLoop = std::floor((endBeat + lookahead) / loopLength);
    if (!(firstLoop <= lastLoop) || std::abs(firstLoop) > 1e15 || std::abs(lastLoop) > 1e15) return;

    Keys blockKeys = keys;
    if (key >= 0 && nearestInt(params.get(kParamVoicing)) == kVoicingCount - 1) {
        // The held key transposes the custom pair and keeps its interval.
        const std::int32_t interval =
            nearestInt(params.get(kParamNoteL)) - nearestInt(params.get(kParamNoteR));
        blockKeys.notes[kRight] = key;
        blockKeys.notes[kLeft] = std::clamp(key + interval, 0, 127);
    }

    const auto from = static_cast<std::int64_t>(firstLoop);
    const auto to = std::min(static_cast<std::int64_t>(lastLoop), from + kMaxLoopsPerBlock);
    const SlotReach reach = slotReach(timing, step);
    for (std::int64_t loop = from; loop <= to; ++loop) {
        if (held && loop < 0) continue;
        const double loopStart = static_cast<double>(loop) * loopLength;
        // Only the slots whose notes can land in this block are walked, and a loop without
        // any is not compiled. A note lands in the block only if it lies within a sample of
        // the block's beats; the extra slot on each side covers the rounding of the divisions.
        const double reachedFrom = beat - beatsPerSample - loopStart - reach.after;
        const double reachedUntil = endBeat + beatsPerSample - loopStart + reach.before;
        const std::int32_t firstSlot = slotIndex(std::floor(reachedFrom / step) - 1.0, length);
        const std::int32_t endSlot = slotIndex(std::floor(reachedUntil / step) + 2.0, length);
        if (firstSlot >= endSlot) continue;
        const Pattern& pattern = patterns.get(settings, loop);
        if (pattern.length == 0) continue;
        auto play = [&](double beatInLoop, int voice, int velocity) {
            const double noteBeat = loopStart + beatInLoop;
            if (held && noteBeat < -1e-9) return; // nothing sounds before the key press
            // Rounding half up puts a note lying exactly between two samples on the later one,
            // in whichever block holds it: no note is lost or doubled at a block boundary. The
            // host's fixed-point position is a few millionths of a sample off from block to
            // block, so the position is first snapped to 1/1024 sample.
            const double samples = std::round((noteBeat - beat) / beatsPerSample * 1024.0) / 1024.0;
            const double offset = std::floor(samples + 0.5);
            if (!(offset >= 0.0) || offset >= frames || offset >= endFrame) return;
            const std::int32_t note = blockKeys.notes[voice & 3];
            if (note < 0 || note > 127 || ons.full()) return;
            ons.push({static_cast<std::uint32_t>(offset), true, note, velocity / 127.0, channel});
        };
        forEachHitOfSlots(pattern, timing, loop, firstSlot, endSlot, play);
    }
}

void PlokPlugin::removeSounding(std::uint32_t index) {
    sounding.items[index] = sounding.items[--sounding.count];
}

// Sends the note-off of every sounding note due at or before lastSample; the entry moved into
// a freed place is examined next. With outs full a note stays for a later pass.
void PlokPlugin::releaseUpTo(std::int64_t lastSample) {
    for (std::uint32_t i = 0; i < sounding.count;) {
        const Sounding& s = sounding.items[i];
        if (s.offSample > lastSample || outs.full()) {
            ++i;
            continue;
        }
        const auto time =
            static_cast<std::uint32_t>(std::max<std::int64_t>(0, s.offSample - blockStart));
        outs.push({time, false, s.key, 0.0, s.channel});
        removeSounding(i);
    }
}

void PlokPlugin::finish(std::uint32_t frames) {
    stableSort(ons.items, sortBuffer, ons.count,
               [](const Out& a, const Out& b) { return a.time < b.time; });
    for (std::uint32_t n = 0; n < ons.count; ++n) {
        const Out& e = ons.items[n];
        const std::int64_t at = blockStart + e.time;
        releaseUpTo(at);

        std::uint32_t same = 0;
        while (same < sounding.count &&
               (sounding.items[same].key != e.key || sounding.items[same].channel != e.channel))
            ++same;
        if (same < sounding.count) {
            Sounding& s = sounding.items[same];
            if (s.onSample == at) { // already starting at this very sample: keep the louder
                Out& started = outs.items[s.outIndex];
                started.velocity = std::max(started.velocity, e.velocity);
                continue;
            }
            if (outs.full()) continue;
            outs.push({e.time, false, e.key, 0.0, e.channel}); // retrigger: end it first
            removeSounding(same);
        }

        if (sounding.count + outs.count >= kMaxEvents - 1 || sounding.full()) continue;
        sounding.push(
            {e.key, e.channel, at + gateSamples, at, static_cast<std::int32_t>(outs.count)});
        outs.push(e);
    }
    releaseUpTo(blockStart + static_cast<std::int64_t>(frames) - 1);
    ons.count = 0;
}

void PlokPlugin::flushOffs(std::uint32_t time) {
    for (std::uint32_t i = 0; i < sounding.count;) {
        if (outs.full()) {
            sounding.items[i++].offSample = blockStart + time;
            continue;
        }
        outs.push({time, false, sounding.items[i].key, 0.0, sounding.items[i].channel});
        removeSounding(i);
    }
}

void PlokPlugin::emit(const clap_output_events_t* out) {
    // By time; at equal times note-offs first, so a retriggered note ends before it restarts.
    stableSort(outs.items, sortBuffer, outs.count, [](const Out& a, const Out& b) {
        return a.time != b.time ? a.time < b.time : (!a.on && b.on);
    });
    const bool midi = !host().takesClapNotes();
    for (std::uint32_t i = 0; i < outs.count; ++i) {
        const Out& o = outs.items[i];
        if (midi) {
            clap_event_midi_t event{};
            event.header = header(sizeof event, o.time, CLAP_EVENT_MIDI);
            event.port_index = 0;
            const long velocity = std::clamp(std::lround(o.velocity * 127.0), 1L, 127L);
            event.data[0] = static_cast<std::uint8_t>((o.on ? 0x90 : 0x80) | (o.channel & 0x0F));
            event.data[1] = static_cast<std::uint8_t>(o.key);
            event.data[2] = o.on ? static_cast<std::uint8_t>(velocity) : 0;
            push(out, event.header);
        } else {
            clap_event_note_t event{};
            event.header =
                header(sizeof event, o.time, o.on ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF);
            event.note_id = -1;
            event.port_index = 0;
            event.channel = static_cast<std::int16_t>(o.channel);
            event.key = static_cast<std::int16_t>(o.key);
            event.velocity = o.velocity;
            push(out, event.header);
        }
    }
    outs.count = 0;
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

void PlokPlugin::sendExportReset(const clap_output_events_t* out) {
    if (!exportDone.exchange(false)) return;
    params.values[kParamExportMidi].store(0.0, std::memory_order_relaxed);
    sendParamValue(out, kParamExportMidi, 0.0);
}

void PlokPlugin::drainGuiEvents(const clap_output_events_t* out) {
    GuiEvent event;
    while (guiQueue.pop(event)) {
        if (event.kind == GuiEvent::kValue)
            sendParamValue(out, event.id, params.get(event.id)); // the store's value now
        else
            sendGesture(out, event.id, event.kind == GuiEvent::kBegin);
    }
}

} // namespace plok
