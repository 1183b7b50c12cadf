#include "plok-host/jack_client.h"

#include "plok-host/blocks.h"
#include "plok-host/note_output.h"

#include <jack/midiport.h>
#include <jack/transport.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace plok::host {
namespace {

// Room in each period's event lists, reserved before the first callback so that filling them
// never allocates. The plug-in's events are at most 64 bytes each.
constexpr std::uint32_t kMaxEvents = 4096;

std::int64_t nanosecondsNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A channel message of up to three bytes, as the plug-in's note port reads it. System and
// real-time messages are no business of a note effect.
bool isChannelMessage(const jack_midi_event_t& e) {
    return e.size >= 1 && e.size <= 3 && e.buffer[0] >= 0x80 && e.buffer[0] < 0xF0;
}

clap_event_midi_t midiEvent(const jack_midi_event_t& e) {
    clap_event_midi_t event{};
    event.header = {sizeof event, e.time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
    event.port_index = 0;
    std::copy_n(e.buffer, e.size, event.data);
    return event;
}

// The transport of a timebase master's bars and beats. JACK counts bars and beats from 1, in
// beats of beat_type; the plug-in counts quarter notes from 0.
bool bbtTransport(const jack_position_t& pos, clap_event_transport_t& t) {
    if (!(pos.valid & JackPositionBBT) || !(pos.beat_type > 0.0f) || !(pos.ticks_per_beat > 0.0) ||
        !(pos.beats_per_minute > 0.0) || !(pos.beats_per_bar > 0.0f) || pos.bar < 1 || pos.beat < 1)
        return false;
    const double quarters = 4.0 / pos.beat_type;
    const double barStart = (pos.bar - 1) * double(pos.beats_per_bar) * quarters;
    const double beat = barStart + (pos.beat - 1 + pos.tick / pos.ticks_per_beat) * quarters;
    t.tempo = pos.beats_per_minute * quarters;
    t.song_pos_beats = std::llround(beat * CLAP_BEATTIME_FACTOR);
    t.bar_start = std::llround(barStart * CLAP_BEATTIME_FACTOR);
    t.bar_number = pos.bar - 1;
    t.tsig_num = static_cast<std::uint16_t>(pos.beats_per_bar);
    t.tsig_denom = static_cast<std::uint16_t>(pos.beat_type);
    return true;
}

void ignoreJackMessage(const char*) {}
void printJackMessage(const char* message) {
    std::fprintf(stderr, "%s\n", message);
}

} // namespace

std::unique_ptr<JackClient> JackClient::open(const std::string& name, std::string& error) {
    std::unique_ptr<JackClient> self(new JackClient);
    jack_status_t status{};
    // Without a server, libjack's own lines about sockets say less than the one line below.
    jack_set_error_function(ignoreJackMessage);
    self->client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
    jack_set_error_function(printJackMessage);
    if (!self->client_) {
        error = (status & JackServerFailed) || (status & JackServerError)
                    ? "cannot connect to the JACK server"
                    : "the JACK server refused the client " + name;
        return nullptr;
    }
    self->in_ = jack_port_register(self->client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    self->out_ =
        jack_port_register(self->client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!self->in_ || !self->out_) {
        error = "cannot make the JACK MIDI ports";
        return nullptr;
    }
    self->inEvents_.reserve(kMaxEvents);
    self->outEvents_.reserve(kMaxEvents);
    self->outEvents_.capacity = kMaxEvents;
    return self;
}

JackClient::~JackClient() {
    stop();
    if (client_) jack_client_close(client_);
}

std::string JackClient::name() const {
    return jack_get_client_name(client_);
}

std::uint32_t JackClient::rate() const {
    return jack_get_sample_rate(client_);
}

bool JackClient::start(PluginInstance& instance, double bpm, bool transport, int wakeFd,
                       std::string& error) {
    instance_ = &instance;
    bpm_ = bpm;
    transport_ = transport;
    paramCount_ = instance.params() ? instance.params()->count(instance.plugin()) : 0;
    rate_ = rate();
    wakeFd_ = wakeFd;
    jack_set_process_callback(client_, processCallback, this);
    jack_set_xrun_callback(client_, xrunCallback, this);
    jack_on_info_shutdown(client_, shutdownCallback, this);
    if (jack_activate(client_) != 0) {
        error = "the JACK server did not start the client";
        return false;
    }
    active_ = true;
    return true;
}

void JackClient::stop() {
    // A server that went away runs no callback any more, and may not answer.
    if (active_ && !serverGone_) jack_deactivate(client_);
    active_ = false;
}

bool JackClient::connectIn(const std::string& source, std::string& error) {
    if (!jack_port_by_name(client_, source.c_str())) {
        error = "no JACK port \"" + source + "\"";
        return false;
    }
    const int result = jack_connect(client_, source.c_str(), jack_port_name(in_));
    if (result == 0 || result == EEXIST) return true;
    error = "cannot connect \"" + source + "\" to " + jack_port_name(in_);
    return false;
}

bool JackClient::connectOut(const std::string& destination, std::string& error) {
    if (!jack_port_by_name(client_, destination.c_str())) {
        error = "no JACK port \"" + destination + "\"";
        return false;
    }
    const int result = jack_connect(client_, jack_port_name(out_), destination.c_str());
    if (result == 0 || result == EEXIST) return true;
    error = std::string("cannot connect ") + jack_port_name(out_) + " to \"" + destination + "\"";
    return false;
}

std::string JackClient::goneReason() const {
    return std::string(goneReason_.data(), strnlen(goneReason_.data(), goneReason_.size()));
}

int JackClient::processCallback(jack_nframes_t frames, void* self) {
    return static_cast<JackClient*>(self)->process(frames);
}

int JackClient::xrunCallback(void* self) {
    ++static_cast<JackClient*>(self)->xruns_;
    return 0;
}

// Async-signal-safe only: JACK calls it on a thread of its own, as it gives up the client.
void JackClient::shutdownCallback(jack_status_t, const char* reason, void* arg) {
    auto* self = static_cast<JackClient*>(arg);
    if (reason) strncpy(self->goneReason_.data(), reason, self->goneReason_.size() - 1);
    self->serverGone_ = true;
    const char byte = 'j';
    if (self->wakeFd_ >= 0 && write(self->wakeFd_, &byte, 1) < 0) {
        // a full pipe has its wake-up already
    }
}

// One period, in order: the MIDI input at its frames, the plug-in's block, its output checked
// and written at its frames. Allocates nothing, takes no lock, waits for nothing.
int JackClient::process(jack_nframes_t frames) {
    const std::int64_t begin = nanosecondsNow();
    if (frames > kMaxPeriod) { // more than the plug-in was activated for: silence
        jack_midi_clear_buffer(jack_port_get_buffer(out_, frames));
        ++processFailures_;
        return 0;
    }
    readInput(frames);
    const clap_event_transport_t t = transport();
    outEvents_.clear();
    if (instance_->process(frames, transport_ ? &t : nullptr, inEvents_, outEvents_) ==
        CLAP_PROCESS_ERROR)
        ++processFailures_;
    checkOutput(frames);
    writeOutput(frames);
    frame_ += frames;
    period_ = frames;
    ++callbacks_;
    const std::int64_t took = nanosecondsNow() - begin;
    if (took > worstNanoseconds_.load(std::memory_order_relaxed))
        worstNanoseconds_.store(took, std::memory_order_relaxed);
    totalNanoseconds_.fetch_add(took, std::memory_order_relaxed);
    return 0;
}

void JackClient::readInput(jack_nframes_t frames) {
    inEvents_.clear();
    void* buffer = jack_port_get_buffer(in_, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t e;
        if (jack_midi_event_get(&e, buffer, i) != 0 || !isChannelMessage(e)) continue;
        if (inEvents_.EventStore::size() >= kMaxEvents) {
            ++inputLeftOut_;
            continue;
        }
        inEvents_.add(midiEvent(e));
    }
}

// The JACK transport's rolling state and frame; tempo and beats from a timebase master's bars
// and beats, else at bpm from frame 0.
clap_event_transport_t JackClient::transport() {
    jack_position_t pos{};
    const bool rolling = jack_transport_query(client_, &pos) == JackTransportRolling;
    clap_event_transport_t t = transportAt(0.0, bpm_, rate_, pos.frame);
    bbtTransport(pos, t);
    if (!rolling) t.flags &= ~CLAP_TRANSPORT_IS_PLAYING;
    return t;
}

void JackClient::checkOutput(jack_nframes_t frames) {
    std::uint32_t last = 0;
    for (std::uint32_t i = 0; i < outEvents_.size(); ++i) {
        const unsigned faults = outputEventFaults(outEvents_, i, frames, paramCount_, last);
        if (faults) noteFault(i, faults);
        if (outEvents_.get(i)->space_id == CLAP_CORE_EVENT_SPACE_ID) last = outEvents_.get(i)->time;
    }
}

void JackClient::noteFault(std::uint32_t event, unsigned faults) {
    const std::uint32_t n = faultCount_.load(std::memory_order_relaxed);
    if (n >= faults_.size()) {
        ++faultsLeftOut_;
        return;
    }
    faults_[n] = {frame_, event, faults};
    faultCount_.store(n + 1, std::memory_order_release);
}

// The plug-in's notes as MIDI, in time order at their frames: JACK refuses an event out of
// order or past the period, and a note-on must keep a velocity of at least 1.
void JackClient::writeOutput(jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(out_, frames);
    jack_midi_clear_buffer(buffer);
    for (std::uint32_t i = 0; i < outEvents_.size(); ++i) {
        const clap_event_header_t& h = *outEvents_.get(i);
        PlayedNote note;
        if (!readNote(h, note)) continue;
        const jack_midi_data_t bytes[3] = {
            static_cast<jack_midi_data_t>((note.on ? 0x90 : 0x80) | note.channel),
            static_cast<jack_midi_data_t>(note.key),
            static_cast<jack_midi_data_t>(note.on ? std::max(note.velocity, 1) : 0)};
        if (jack_midi_event_write(buffer, h.time, bytes, 3) != 0) ++outputLeftOut_;
    }
}

void JackClient::reportProblems(Problems& problems) const {
    const std::uint32_t n = faultCount_.load(std::memory_order_acquire);
    for (std::uint32_t i = 0; i < n; ++i) {
        Problems found;
        describeEventFaults(faults_[i].event, faults_[i].faults, found);
        for (const std::string& p : found)
            problems.push_back("at frame " + std::to_string(faults_[i].frame) + ", " + p);
    }
    if (faultsLeftOut_) problems.push_back(std::to_string(faultsLeftOut_) + " more faulty events");
    if (processFailures_)
        problems.push_back("process failed in " + std::to_string(processFailures_) + " periods");
    if (inputLeftOut_)
        problems.push_back(std::to_string(inputLeftOut_) + " MIDI input events found no room");
    if (outputLeftOut_)
        problems.push_back(std::to_string(outputLeftOut_) + " notes found no room on plok:out");
}

JackStats JackClient::stats() const {
    return {static_cast<std::uint32_t>(rate_),
            period_.load(),
            callbacks_.load(),
            xruns_.load(),
            double(worstNanoseconds_.load()) * 1e-9,
            double(totalNanoseconds_.load()) * 1e-9};
}

} // namespace plok::host
