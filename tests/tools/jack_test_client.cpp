#include "jack_test_client.h"

#include "jack_server.h"

#include <jack/midiport.h>
#include <jack/transport.h>

#include <algorithm>

namespace plok::test {

JackTestClient::JackTestClient(const std::string& name) {
    client_ = jack_client_open(name.c_str(), jack_options_t(JackNoStartServer | JackUseExactName),
                               nullptr);
    if (!client_) return;
    keys_ = jack_port_register(client_, "keys", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    played_ = jack_port_register(client_, "played", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, process, this);
    if (!keys_ || !played_ || jack_activate(client_) != 0) {
        jack_client_close(client_);
        client_ = nullptr;
    }
}

JackTestClient::~JackTestClient() {
    if (client_) jack_client_close(client_);
}

std::string JackTestClient::keysPort() const {
    return jack_port_name(keys_);
}

std::string JackTestClient::playedPort() const {
    return jack_port_name(played_);
}

bool JackTestClient::connected(const std::string& a, const std::string& b) const {
    jack_port_t* port = jack_port_by_name(client_, a.c_str());
    return port && jack_port_connected_to(port, b.c_str());
}

// A test's client, not a real-time one: the lock is held for a few copies at a time.
int JackTestClient::process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackTestClient*>(arg);
    const std::uint64_t start = jack_last_frame_time(self->client_);
    jack_position_t pos{};
    const bool rolling = jack_transport_query(self->client_, &pos) == JackTransportRolling;
    std::lock_guard lock(self->mutex_);
    void* keys = jack_port_get_buffer(self->keys_, frames);
    jack_midi_clear_buffer(keys);
    for (MidiEvent e : self->toSend_) {
        // A program change and a channel pressure have one data byte, every other message two.
        const std::size_t size = (e.bytes[0] & 0xE0) == 0xC0 ? 2 : 3;
        if (jack_midi_event_write(keys, 0, e.bytes.data(), size) != 0) continue;
        e.frame = start;
        e.transportFrame = pos.frame;
        e.rolling = rolling;
        self->sent_.push_back(e);
    }
    self->toSend_.clear();
    void* played = jack_port_get_buffer(self->played_, frames);
    const std::uint32_t count = jack_midi_get_event_count(played);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t in;
        if (jack_midi_event_get(&in, played, i) != 0 || in.size != 3) continue;
        MidiEvent e;
        e.frame = start + in.time;
        e.transportFrame = pos.frame + in.time;
        e.rolling = rolling;
        std::copy_n(in.buffer, 3, e.bytes.begin());
        self->playedEvents_.push_back(e);
    }
    if (rolling) self->rollingFrame_ = pos.frame;
    self->frame_ = start + frames;
    return 0;
}

MidiEvent JackTestClient::send(std::array<std::uint8_t, 3> bytes) {
    std::size_t index = 0;
    {
        std::lock_guard lock(mutex_);
        index = sent_.size();
        toSend_.push_back({0, 0, false, bytes});
    }
    waitUntil([&] {
        std::lock_guard lock(mutex_);
        return sent_.size() > index;
    });
    std::lock_guard lock(mutex_);
    return sent_.size() > index ? sent_[index] : MidiEvent{};
}

bool JackTestClient::waitForTransportFrame(std::uint64_t frame) {
    return waitUntil([&] { return rollingFrame_ >= frame; }, std::chrono::seconds(120));
}

bool JackTestClient::waitForFrame(std::uint64_t frame) {
    return waitUntil([&] { return frame_ >= frame; }, std::chrono::seconds(120));
}

bool JackTestClient::becomeTimebaseMaster(double bpm) {
    masterFramesPerBeat_ = static_cast<std::uint32_t>(jack_get_sample_rate(client_) * 60.0 / bpm);
    masterBpm_ = bpm;
    return jack_set_timebase_callback(client_, 0, timebase, this) == 0;
}

void JackTestClient::timebase(jack_transport_state_t, jack_nframes_t, jack_position_t* pos, int,
                              void* arg) {
    const auto* self = static_cast<JackTestClient*>(arg);
    const double bpm = self->masterBpm_;
    const std::uint32_t framesPerBeat = self->masterFramesPerBeat_;
    const std::uint32_t beats = pos->frame / framesPerBeat;
    pos->valid = JackPositionBBT;
    pos->beats_per_bar = 4;
    pos->beat_type = 4;
    pos->ticks_per_beat = framesPerBeat;
    pos->beats_per_minute = bpm;
    pos->bar = std::int32_t(beats / 4 + 1);
    pos->beat = std::int32_t(beats % 4 + 1);
    pos->tick = std::int32_t(pos->frame % framesPerBeat);
    pos->bar_start_tick = (pos->bar - 1) * 4.0 * framesPerBeat;
}

std::vector<MidiEvent> JackTestClient::played() const {
    std::lock_guard lock(mutex_);
    return playedEvents_;
}

} // namespace plok::test
