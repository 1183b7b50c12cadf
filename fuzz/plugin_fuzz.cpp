// The plug-in as a careless or hostile host drives it: parameter and note events of every type,
// size and value, transports with garbage fields, block sizes from 1 to 4096 frames, resets,
// reactivations at other rates, flushes, and saved states of random bytes.
//
// What must hold: no crash, no sanitizer report, nothing in the host's log (no call failed, no
// exception left one), every value in the store valid, and output a host can use: note events
// of the host's dialect only, keys and channels in range, times inside the block and in order,
// every valid incoming note passed through in Transport mode, and every note the plug-in
// generates ended by exactly one note-off no later than its gate (or earlier, by a retrigger,
// a transport stop or a reset). At the end a reset and one more block end every note.
#include "plok-host/checks.h"
#include "plok-host/event_lists.h"
#include "plok-host/host.h"

#include "engine/params.h"
#include "plugin/entry.h"
#include "plugin/plok_plugin.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using plok::host::Host;
using plok::host::OutputEvents;

void check(bool condition) {
    if (!condition) std::abort();
}

std::filesystem::path& privateExportFolder() {
    static std::filesystem::path folder;
    return folder;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A header chunk of six bytes naming as many track chunks as follow it, and chunks that fill
// the file exactly.
bool wellFormedSmf(const std::string& bytes) {
    if (bytes.size() < 14 || bytes.compare(0, 4, "MThd") != 0 || bigEndian(bytes, 4, 4) != 6)
        return false;
    std::uint32_t tracks = 0;
    std::size_t at = 14;
    while (at + 8 <= bytes.size() && bytes.compare(at, 4, "MTrk") == 0) {
        at += 8 + std::size_t(bigEndian(bytes, at + 4, 4));
        ++tracks;
    }
    return at == bytes.size() && tracks == bigEndian(bytes, 10, 2);
}

// True one time in n. An input that runs out answers false, the sound choice.
bool rarely(FuzzedDataProvider& in, int n) {
    return in.ConsumeIntegralInRange(1, n) == n;
}

double anyDouble(FuzzedDataProvider& in) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    constexpr double huge = std::numeric_limits<double>::max();
    static constexpr double kSpecial[] = {0.0,  -0.0, 0.5, 1.0,  -1.0, 127.0, 1e9,
                                          -1e9, nan,  inf, -inf, tiny, huge,  -huge};
    return in.ConsumeBool() ? in.PickValueInArray(kSpecial) : in.ConsumeFloatingPoint<double>();
}

// Input events of any type and claimed size. Each lies in a zeroed slot larger than every event
// the plug-in reads, so a wrong size can mislead it but never make it read outside the event.
class RawEvents {
  public:
    static constexpr std::size_t kSlotSize = 64;

    RawEvents() = default;
    RawEvents(const RawEvents&) = delete; // the list points at its own object
    RawEvents& operator=(const RawEvents&) = delete;

    template <typename Event>
    void add(const Event& event) {
        static_assert(sizeof event <= kSlotSize);
        slots_.emplace_back();
        std::memcpy(slots_.back().bytes, &event, sizeof event);
    }
    std::uint32_t size() const { return static_cast<std::uint32_t>(slots_.size()); }
    const clap_event_header_t* get(std::uint32_t i) const {
        return i < slots_.size() ? reinterpret_cast<const clap_event_header_t*>(slots_[i].bytes)
                                 : nullptr;
    }
    const clap_input_events_t* list() const { return &list_; }

  private:
    struct Slot {
        alignas(8) unsigned char bytes[kSlotSize] = {};
    };
    std::vector<Slot> slots_;
    clap_input_events_t list_{
        this,
        [](const clap_input_events_t* l) { return static_cast<const RawEvents*>(l->ctx)->size(); },
        [](const clap_input_events_t* l, std::uint32_t i) {
            return static_cast<const RawEvents*>(l->ctx)->get(i);
        }};
};

// A header as a broken host might write it: mostly the right size, space and a time inside
// the block, sometimes anything.
clap_event_header_t anyHeader(FuzzedDataProvider& in, std::uint16_t type, std::uint32_t size,
                              std::uint32_t frames) {
    clap_event_header_t h{};
    h.size = rarely(in, 8) ? in.ConsumeIntegral<std::uint32_t>() : size;
    h.time = rarely(in, 8) ? in.ConsumeIntegral<std::uint32_t>()
                           : in.ConsumeIntegralInRange<std::uint32_t>(0, frames - 1);
    h.space_id = rarely(in, 16) ? in.ConsumeIntegral<std::uint16_t>() : CLAP_CORE_EVENT_SPACE_ID;
    h.type = type;
    h.flags = rarely(in, 4) ? in.ConsumeIntegral<std::uint32_t>() : 0;
    return h;
}

std::int16_t anySmall(FuzzedDataProvider& in, int low, int high) {
    return rarely(in, 8) ? in.ConsumeIntegral<std::int16_t>()
                         : static_cast<std::int16_t>(in.ConsumeIntegralInRange(low, high));
}

void addParamEvent(FuzzedDataProvider& in, RawEvents& events, std::uint32_t frames) {
    clap_event_param_value_t e{};
    e.header = anyHeader(in, CLAP_EVENT_PARAM_VALUE, sizeof e, frames);
    e.param_id = rarely(in, 16)
                     ? in.ConsumeIntegral<std::uint32_t>()
                     : in.ConsumeIntegralInRange<std::uint32_t>(0, plok::kParamCount - 1);
    e.note_id = in.ConsumeIntegral<std::int32_t>();
    e.port_index = e.channel = e.key = -1;
    if (e.param_id < plok::kParamCount && in.ConsumeBool()) {
        const plok::ParamDesc& desc = plok::kParamDescs[e.param_id];
        e.value = in.ConsumeFloatingPointInRange(desc.min, desc.max);
    } else {
        e.value = anyDouble(in);
    }
    events.add(e);
}

void addNoteEvent(FuzzedDataProvider& in, RawEvents& events, std::uint32_t frames) {
    clap_event_note_t e{};
    const std::uint16_t type = in.PickValueInArray(
        {CLAP_EVENT_NOTE_ON, CLAP_EVENT_NOTE_OFF, CLAP_EVENT_NOTE_CHOKE, CLAP_EVENT_NOTE_END});
    e.header = anyHeader(in, type, sizeof e, frames);
    e.note_id = in.ConsumeBool() ? -1 : in.ConsumeIntegral<std::int32_t>();
    e.port_index = anySmall(in, -1, 1);
    e.channel = anySmall(in, -1, 16);
    e.key = anySmall(in, -1, 128);
    e.velocity = in.ConsumeBool() ? in.ConsumeProbability<double>() : anyDouble(in);
    events.add(e);
}

void addMidiEvent(FuzzedDataProvider& in, RawEvents& events, std::uint32_t frames) {
    clap_event_midi_t e{};
    e.header = anyHeader(in, CLAP_EVENT_MIDI, sizeof e, frames);
    e.port_index = in.ConsumeIntegral<std::uint16_t>();
    // Mostly note-ons and note-offs; data bytes above 127 come only from broken hosts.
    e.data[0] = in.ConsumeBool() ? static_cast<std::uint8_t>(in.PickValueInArray({0x80, 0x90}) |
                                                             in.ConsumeIntegralInRange(0, 15))
                                 : in.ConsumeIntegral<std::uint8_t>();
    e.data[1] = in.ConsumeIntegral<std::uint8_t>();
    e.data[2] = in.ConsumeIntegral<std::uint8_t>();
    events.add(e);
}

// Note expressions, parameter modulation, gestures, transports, SysEx, MIDI 2 and types no
// standard knows, with random bodies.
void addOtherEvent(FuzzedDataProvider& in, RawEvents& events, std::uint32_t frames) {
    struct {
        clap_event_header_t header;
        unsigned char body[RawEvents::kSlotSize - sizeof(clap_event_header_t)];
    } e{};
    const std::uint16_t type =
        in.ConsumeBool() ? in.PickValueInArray<std::uint16_t>(
                               {CLAP_EVENT_NOTE_EXPRESSION, CLAP_EVENT_PARAM_MOD,
                                CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_GESTURE_END,
                                CLAP_EVENT_TRANSPORT, CLAP_EVENT_MIDI_SYSEX, CLAP_EVENT_MIDI2})
                         : in.ConsumeIntegral<std::uint16_t>();
    e.header = anyHeader(in, type, in.ConsumeIntegralInRange<std::uint32_t>(16, 64), frames);
    const std::vector<std::uint8_t> body = in.ConsumeBytes<std::uint8_t>(sizeof e.body);
    std::copy(body.begin(), body.end(), e.body);
    events.add(e);
}

void addEvents(FuzzedDataProvider& in, RawEvents& events, std::uint32_t frames, int count) {
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            addParamEvent(in, events, frames);
            break;
        case 1:
        case 2:
            addNoteEvent(in, events, frames);
            break;
        case 3:
            addMidiEvent(in, events, frames);
            break;
        default:
            addOtherEvent(in, events, frames);
        }
    }
}

// One note event as the host receives it.
struct Note {
    std::uint32_t time = 0;
    bool on = false;
    int key = 0;
    int channel = 0;
    bool operator==(const Note&) const = default;
};

// What a note effect in Transport mode passes through: every incoming note-on and note-off of
// either dialect with a key in 0..127 and a channel up to 15 (the wildcard channel is 0), at
// its own time kept inside the block.
std::vector<Note> passedThrough(const RawEvents& events, std::uint32_t frames) {
    std::vector<Note> notes;
    for (std::uint32_t i = 0; i < events.size(); ++i) {
        const clap_event_header_t& h = *events.get(i);
        if (h.space_id != CLAP_CORE_EVENT_SPACE_ID) continue;
        Note note;
        note.time = std::min(h.time, frames - 1);
        if ((h.type == CLAP_EVENT_NOTE_ON || h.type == CLAP_EVENT_NOTE_OFF) &&
            h.size >= sizeof(clap_event_note_t)) {
            const auto& e = reinterpret_cast<const clap_event_note_t&>(h);
            note.on = h.type == CLAP_EVENT_NOTE_ON;
            note.key = e.key;
            note.channel = std::max<int>(e.channel, 0);
        } else if (h.type == CLAP_EVENT_MIDI && h.size >= sizeof(clap_event_midi_t)) {
            const auto& e = reinterpret_cast<const clap_event_midi_t&>(h);
            const int status = e.data[0] & 0xF0;
            if (status != 0x80 && status != 0x90) continue;
            note.on = status == 0x90 && e.data[2] > 0;
            note.key = e.data[1];
            note.channel = e.data[0] & 0x0F;
        } else {
            continue;
        }
        if (note.key >= 0 && note.key <= 127 && note.channel <= 15) notes.push_back(note);
    }
    return notes;
}

// The transport of a block: none, a playing host that follows the blocks at its tempo (with
// the odd jump), or a record of garbage.
struct TransportSource {
    double beat = 0.0;
    double bpm = 120.0;

    const clap_event_transport_t* next(FuzzedDataProvider& in, clap_event_transport_t& t) {
        const int kind = in.ConsumeIntegralInRange(0, 7);
        if (kind == 6) return nullptr;
        t = {};
        t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        if (kind == 7) {
            t.flags = in.ConsumeIntegral<std::uint32_t>();
            t.song_pos_beats = in.ConsumeIntegral<std::int64_t>();
            t.song_pos_seconds = in.ConsumeIntegral<std::int64_t>();
            t.tempo = anyDouble(in);
            t.tempo_inc = anyDouble(in);
            t.bar_start = in.ConsumeIntegral<std::int64_t>();
            t.bar_number = in.ConsumeIntegral<std::int32_t>();
            t.tsig_num = in.ConsumeIntegral<std::uint16_t>();
            t.tsig_denom = in.ConsumeIntegralInRange<std::uint16_t>(0, 16);
            return &t;
        }
        if (rarely(in, 16)) {
            bpm = in.ConsumeBool()
                      ? in.PickValueInArray({60.0, 90.0, 120.0, 174.0, 300.0, 1000.0, 1.0})
                      : anyDouble(in);
        }
        if (rarely(in, 32)) beat = in.ConsumeFloatingPointInRange(-8.0, 1e6);
        t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                  CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
        if (rarely(in, 8)) t.flags ^= 1u << in.ConsumeIntegralInRange(0, 7);
        t.song_pos_beats = static_cast<std::int64_t>(std::llround(beat * CLAP_BEATTIME_FACTOR));
        t.tempo = bpm;
        t.tsig_num = 4;
        t.tsig_denom = rarely(in, 8) ? 0 : 4;
        return &t;
    }

    void advance(std::uint32_t frames, double rate) {
        const double next = beat + frames * bpm / 60.0 / rate;
        beat = std::isfinite(next) && std::abs(next) < 1e9 ? next : 0.0;
    }
};

// A generated note waiting for its note-off.
struct Sounding {
    std::int64_t due = 0; // the absolute sample by which its note-off must have come
};

class Session {
  public:
    explicit Session(std::uint32_t dialects) : host_(config(dialects)) {
        takesClapNotes_ = (dialects & CLAP_NOTE_DIALECT_CLAP) != 0; // no extension: MIDI
        const auto* factory = static_cast<const clap_plugin_factory_t*>(
            plok_entry_get_factory(CLAP_PLUGIN_FACTORY_ID));
        plugin_ =
            factory->create_plugin(factory, host_.clapHost(), plok::PlokPlugin::descriptor.id);
        check(plugin_ && plugin_->init(plugin_));
        params_ = static_cast<const clap_plugin_params_t*>(
            plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
        state_ = static_cast<const clap_plugin_state_t*>(
            plugin_->get_extension(plugin_, CLAP_EXT_STATE));
        check(params_ && state_);
    }

    ~Session() {
        if (active_) deactivate();
        plugin_->destroy(plugin_);
    }

    void activate(FuzzedDataProvider& in) {
        if (rarely(in, 16)) { // a rate no audio device runs at: refused
            const double wrong =
                in.PickValueInArray({0.0, -48000.0, 1e8, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity()});
            check(!plugin_->activate(plugin_, wrong, 1, 4096));
            host_.logs.clear();
        }
        rate_ = in.ConsumeBool() ? in.PickValueInArray({8000.0, 11025.0, 44100.0, 48000.0, 96000.0,
                                                        192000.0, 768000.0})
                                 : in.ConsumeFloatingPointInRange(8000.0, 768000.0);
        check(plugin_->activate(plugin_, rate_, 1, 4096));
        active_ = true;
        position_ = 0;
        Host::AudioScope audio(host_);
        check(plugin_->start_processing(plugin_));
    }

    // The sounding notes are dropped with the activation: the host resets what they play.
    void deactivate() {
        {
            Host::AudioScope audio(host_);
            plugin_->stop_processing(plugin_);
        }
        plugin_->deactivate(plugin_);
        active_ = false;
        sounding_.clear();
    }

    // What the session plays: Transport mode, or Hold key mode with a key pressed in the first
    // block; the two rudiments and the blend.
    void setUp(FuzzedDataProvider& in) {
        RawEvents events;
        const bool holdKey = in.ConsumeBool();
        auto set = [&](clap_id id, double value) {
            events.add(plok::host::paramValueEvent(id, value));
        };
        set(plok::kParamTrigger, holdKey ? 0 : 1);
        for (const clap_id id : {plok::kParamRudimentA, plok::kParamRudimentB, plok::kParamBlend})
            set(id, in.ConsumeIntegralInRange<int>(0, static_cast<int>(plok::kParamDescs[id].max)));
        out_.clear();
        params_->flush(plugin_, events.list(), out_.list());
        checkParamsOnly(out_, 1);
        pressKey_ = holdKey;
    }

    void block(FuzzedDataProvider& in) {
        const std::uint32_t frames = in.ConsumeBool()
                                         ? in.ConsumeIntegralInRange<std::uint32_t>(1, 4096)
                                         : in.PickValueInArray<std::uint32_t>({256, 1, 64, 4096});
        RawEvents events;
        if (pressKey_) {
            clap_event_note_t press{};
            press.header = {sizeof press, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0};
            press.note_id = -1;
            press.key = 60;
            press.velocity = 1.0;
            events.add(press);
            pressKey_ = false;
        }
        addEvents(in, events, frames, in.ConsumeIntegralInRange(0, 12));
        clap_event_transport_t t;
        const clap_event_transport_t* transport = transports_.next(in, t);
        const bool noInput = rarely(in, 32);
        process(frames, transport, noInput ? nullptr : &events);
        transports_.advance(frames, rate_);
    }

    // Every sounding note is ended at the start of the next block.
    void reset() {
        {
            Host::AudioScope audio(host_);
            plugin_->reset(plugin_);
        }
        for (auto& entry : sounding_)
            entry.second.due = std::min(entry.second.due, position_);
    }

    void flush(FuzzedDataProvider& in) {
        RawEvents events;
        addEvents(in, events, 1, in.ConsumeIntegralInRange(0, 8));
        out_.clear();
        if (active_) {
            Host::AudioScope audio(host_);
            params_->flush(plugin_, events.list(), out_.list());
        } else {
            params_->flush(plugin_, events.list(), out_.list());
        }
        checkParamsOnly(out_, 1);
    }

    // A host stopping and restarting processing, as it may when the track goes quiet.
    void restartProcessing() {
        Host::AudioScope audio(host_);
        plugin_->stop_processing(plugin_);
        check(plugin_->start_processing(plugin_));
    }

    void saveAndLoad(FuzzedDataProvider& in) {
        std::string saved;
        clap_ostream_t sink{
            &saved,
            [](const clap_ostream_t* s, const void* data, std::uint64_t size) -> std::int64_t {
                static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(data), size);
                return static_cast<std::int64_t>(size);
            }};
        check(state_->save(plugin_, &sink));
        std::string bytes = in.ConsumeBool() ? saved : in.ConsumeRandomLengthString(600);
        if (!bytes.empty() && in.ConsumeBool())
            bytes[in.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1)] ^=
                in.ConsumeIntegral<char>();
        if (in.ConsumeBool()) bytes = "plok v1\n" + bytes;
        struct Source {
            std::string bytes;
            std::size_t at = 0;
            std::uint64_t chunk = 0;
            std::int64_t failAt = -1; // a read from here on fails
        } source{bytes, 0, in.ConsumeIntegralInRange<std::uint64_t>(1, 700),
                 in.ConsumeBool() ? -1 : in.ConsumeIntegralInRange<std::int64_t>(0, 700)};
        clap_istream_t stream{
            &source, [](const clap_istream_t* s, void* data, std::uint64_t size) -> std::int64_t {
                auto& src = *static_cast<Source*>(s->ctx);
                if (src.failAt >= 0 && src.at >= static_cast<std::size_t>(src.failAt)) return -1;
                const std::size_t n =
                    std::min<std::uint64_t>({size, src.chunk, src.bytes.size() - src.at});
                src.bytes.copy(static_cast<char*>(data), n, src.at);
                src.at += n;
                return static_cast<std::int64_t>(n);
            }};
        state_->load(plugin_, &stream);
        checkStore();
    }

    // What a host's main loop does between blocks: the callback (an export into the session's
    // private folder, checked and emptied), and the flush asked for while inactive.
    void serveMainThread() {
        if (host_.takeCallbackRequest() && exports_++ < 1) {
            const bool requested = paramValue(plok::kParamExportMidi) == 1.0;
            plugin_->on_main_thread(plugin_);
            checkExportsAndClear(requested);
        }
        if (!active_ && host_.takeFlushRequest()) {
            out_.clear();
            params_->flush(plugin_, nullptr, out_.list());
            checkParamsOnly(out_, 1);
        }
    }

    // A reset and one quiet block end every note still sounding.
    void finish() {
        if (!active_) return;
        reset();
        process(1, nullptr, nullptr);
        check(sounding_.empty());
    }

    bool active() const { return active_; }

    // Nothing failed and nothing was used on the wrong thread.
    void checkQuiet() const { check(host_.logs.empty() && host_.violations.empty()); }

  private:
    static plok::host::HostConfig config(std::uint32_t dialects) {
        plok::host::HostConfig c;
        c.noteDialects = dialects;
        return c;
    }

    double paramValue(clap_id id) const {
        double value = 0.0;
        check(params_->get_value(plugin_, id, &value));
        return value;
    }

    // At most one export, and one when it was asked for; whatever is written is a whole MIDI
    // file.
    static void checkExportsAndClear(bool requested) {
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(privateExportFolder())) {
            ++files;
            check(entry.is_regular_file() && wellFormedSmf(readFile(entry.path())));
            std::filesystem::remove(entry.path());
        }
        check(files <= 1 && (!requested || files == 1));
    }

    void checkStore() const {
        for (std::uint32_t id = 0; id < plok::kParamCount; ++id) {
            const double value = paramValue(id);
            check(value >= plok::kParamDescs[id].min && value <= plok::kParamDescs[id].max);
        }
        double value = 0.0;
        check(!params_->get_value(plugin_, plok::kParamCount, &value));
    }

    // Outside processing the plug-in sends parameter events only: the end of an export.
    void checkParamsOnly(const OutputEvents& out, std::uint32_t frames) const {
        plok::host::Problems problems;
        plok::host::checkBlockOutput(out, frames, plok::kParamCount, problems);
        check(problems.empty());
        for (std::uint32_t i = 0; i < out.size(); ++i) {
            check(out.get(i)->type == CLAP_EVENT_PARAM_VALUE);
            const auto& e = out.as<clap_event_param_value_t>(i);
            check(e.param_id == plok::kParamExportMidi && e.value == 0.0);
        }
    }

    void process(std::uint32_t frames, const clap_event_transport_t* transport,
                 const RawEvents* events) {
        const bool transportMode = paramValue(plok::kParamTrigger) == 1.0;
        out_.clear();
        clap_process_t p{};
        p.steady_time = -1;
        p.frames_count = frames;
        p.transport = transport;
        p.in_events = events ? events->list() : nullptr;
        p.out_events = out_.list();
        {
            Host::AudioScope audio(host_);
            check(plugin_->process(plugin_, &p) == CLAP_PROCESS_CONTINUE);
        }
        std::vector<Note> notes = checkedNotes(out_, frames);
        if (transportMode && events) {
            for (const Note& through : passedThrough(*events, frames)) {
                const auto found = std::find(notes.begin(), notes.end(), through);
                check(found != notes.end());
                notes.erase(found);
            }
        }
        track(notes, frames);
        position_ += frames;
        checkStore();
    }

    // The note events of a block's output, checked for form and dialect.
    std::vector<Note> checkedNotes(const OutputEvents& out, std::uint32_t frames) {
        plok::host::Problems problems;
        plok::host::checkBlockOutput(out, frames, plok::kParamCount, problems);
        check(problems.empty());
        std::vector<Note> notes;
        for (std::uint32_t i = 0; i < out.size(); ++i) {
            const clap_event_header_t& h = *out.get(i);
            if (h.type == CLAP_EVENT_NOTE_ON || h.type == CLAP_EVENT_NOTE_OFF) {
                check(takesClapNotes_);
                const auto& e = out.as<clap_event_note_t>(i);
                notes.push_back({h.time, h.type == CLAP_EVENT_NOTE_ON, e.key, e.channel});
            } else if (h.type == CLAP_EVENT_MIDI) {
                check(!takesClapNotes_);
                const auto& e = out.as<clap_event_midi_t>(i);
                notes.push_back({h.time, (e.data[0] & 0xF0) == 0x90, e.data[1], e.data[0] & 0x0F});
            } else {
                check(h.type == CLAP_EVENT_PARAM_VALUE &&
                      out.as<clap_event_param_value_t>(i).param_id == plok::kParamExportMidi);
            }
        }
        return notes;
    }

    // The generated notes: per key and channel strictly on, off, on, off; and once a block
    // had room for every note-off, no note sounds past its gate.
    void track(const std::vector<Note>& generated, std::uint32_t frames) {
        const double gate = paramValue(plok::kParamGate);
        const std::int64_t gateSamples =
            std::max<std::int64_t>(1, std::llround(gate * 0.001 * rate_));
        for (const Note& note : generated) {
            const std::pair<int, int> id{note.key, note.channel};
            const std::int64_t at = position_ + note.time;
            if (note.on) {
                check(sounding_.emplace(id, Sounding{at + gateSamples}).second);
            } else {
                const auto found = sounding_.find(id);
                check(found != sounding_.end());
                sounding_.erase(found);
            }
        }
        const std::int64_t last = position_ + frames - 1;
        if (out_.size() < plok::Player::kMaxEvents)
            for (const auto& entry : sounding_)
                check(entry.second.due > last);
    }

    Host host_;
    bool takesClapNotes_ = true;
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_params_t* params_ = nullptr;
    const clap_plugin_state_t* state_ = nullptr;
    bool active_ = false;
    double rate_ = 48000.0;
    std::int64_t position_ = 0; // samples since activation
    TransportSource transports_;
    std::map<std::pair<int, int>, Sounding> sounding_; // by key and channel
    OutputEvents out_;
    bool pressKey_ = false; // the next block starts with a key press
    int exports_ = 0;
};

} // namespace

// Exports go to a private folder made for this run and removed at its end.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = (std::filesystem::temp_directory_path() / "plok-fuzz-XXXXXX").string();
    check(mkdtemp(folder.data()) != nullptr);
    privateExportFolder() = folder;
    setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(privateExportFolder()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::uint32_t dialects =
        in.PickValueInArray<std::uint32_t>({CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI,
                                            CLAP_NOTE_DIALECT_MIDI, CLAP_NOTE_DIALECT_CLAP, 0});
    Session session(dialects);
    session.setUp(in);
    for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i)
        session.flush(in); // a host restoring a project before activation
    session.activate(in);
    // Operations while the input lasts, then a few blocks as a spent input decides them: a
    // playing transport, no events.
    for (int op = 0; op < 200 && (op < 8 || in.remaining_bytes() > 0); ++op) {
        switch (in.ConsumeIntegralInRange(0, 15)) {
        case 11:
            if (session.active()) session.reset();
            break;
        case 12:
            if (session.active()) session.deactivate();
            if (!rarely(in, 4)) session.activate(in);
            break;
        case 13:
            session.flush(in);
            break;
        case 14:
            session.saveAndLoad(in);
            break;
        case 15:
            if (session.active()) session.restartProcessing();
            break;
        default:
            if (session.active()) session.block(in);
        }
        session.serveMainThread();
        session.checkQuiet();
    }
    session.finish();
    session.checkQuiet();
    return 0;
}
