// A JACK client of the tests' own: it sends MIDI from its port "keys" at the start of a period,
// records what reaches its port "played" with the frame and the transport of its period, and
// moves the JACK transport.
#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace plok::test {

struct MidiEvent {
    std::uint64_t frame = 0;          // the server's frame counter
    std::uint64_t transportFrame = 0; // the transport's frame at the event
    bool rolling = false;
    std::array<std::uint8_t, 3> bytes{};
};

class JackTestClient {
  public:
    explicit JackTestClient(const std::string& name);
    ~JackTestClient();
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    bool ok() const { return client_ != nullptr; }
    std::string keysPort() const;
    std::string playedPort() const;
    jack_client_t* client() const { return client_; }

    // Whether the two ports are connected, as another client made it.
    bool connected(const std::string& a, const std::string& b) const;
    // Sends a message at the start of the next period, and waits for it to go out: the event as
    // sent. The third byte is left out of a program change or a channel pressure.
    MidiEvent send(std::array<std::uint8_t, 3> bytes);
    // Waits until a period has begun with the transport rolling at or past frame.
    bool waitForTransportFrame(std::uint64_t frame);
    // Waits until the server's frame counter has reached frame.
    bool waitForFrame(std::uint64_t frame);
    std::vector<MidiEvent> played() const;
    // Gives the transport bars and beats of 4/4 at bpm, with a tick a frame, from frame 0, as
    // a timebase master; bpm must give a whole number of frames a beat at the server's rate.
    bool becomeTimebaseMaster(double bpm);

  private:
    static int process(jack_nframes_t frames, void* self);
    static void timebase(jack_transport_state_t, jack_nframes_t, jack_position_t* pos, int,
                         void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* keys_ = nullptr;
    jack_port_t* played_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<MidiEvent> toSend_, sent_, playedEvents_;
    std::atomic<std::uint64_t> frame_{0};
    std::atomic<std::uint64_t> rollingFrame_{0}; // the transport's frame, while rolling
    double masterBpm_ = 0.0;
    std::uint32_t masterFramesPerBeat_ = 1;
};

} // namespace plok::test
