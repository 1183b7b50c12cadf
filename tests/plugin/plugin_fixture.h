// A host session around the built plok.clap, loaded through dlopen as a DAW loads it, with
// helpers to build input events and transports and to collect what the plug-in played.
#pragma once

#include "engine/params.h"
#include "plok-host/checks.h"
#include "plok-host/event_lists.h"
#include "plok-host/host.h"
#include "plok-host/plugin_library.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plok::test {

using host::HostConfig;
using host::InputEvents;
using host::OutputEvents;

// One note event as the host received it, at its absolute sample.
struct Played {
    std::int64_t sample = 0;
    bool on = false;
    int key = 0;
    int velocity = 0; // as MIDI counts it; 0 for note-offs
    int channel = 0;
    bool operator==(const Played&) const = default;
};

class Session {
  public:
    explicit Session(HostConfig config = {});
    ~Session();

    // A parameter value through the parameter flush (main thread while inactive).
    void set(clap_id id, double value);
    double value(clap_id id) const { return plugin->paramValue(id); }
    void activate(double sampleRate = 48000.0);

    // One block starting at `position`; returns the plug-in's output. Notes go to `played`,
    // problems with the output to `problems`, and `position` advances by frames.
    const OutputEvents& block(std::uint32_t frames, const clap_event_transport_t* transport,
                              const InputEvents& in);
    const OutputEvents& block(std::uint32_t frames, const clap_event_transport_t* transport) {
        return block(frames, transport, InputEvents{});
    }

    // Blocks of the given sizes (repeated cyclically) with the transport playing from beat 0
    // until `samples` samples have passed.
    void playTransport(std::int64_t samples, const std::vector<std::uint32_t>& blockSizes,
                       double bpm = 120.0);

    std::vector<Played> notesOn() const;

    host::Host host;
    std::unique_ptr<host::PluginLibrary> library;
    std::unique_ptr<host::PluginInstance> plugin;
    double sampleRate = 48000.0;
    std::int64_t position = 0;
    std::vector<Played> played;
    host::Problems problems;

  private:
    OutputEvents out_;
};

const char* clapPath();

// A playing transport with tempo and beats timeline at the given beat.
clap_event_transport_t playingAt(double beat, double bpm = 120.0);
// The transport of a host playing from beat 0 at the given absolute sample.
clap_event_transport_t playingAtSample(std::int64_t sample, double sampleRate, double bpm = 120.0);

void addNote(InputEvents& in, bool on, int key, std::uint32_t time, int channel = 0,
             double velocity = 0.8);
void addMidi(InputEvents& in, std::uint8_t status, std::uint8_t key, std::uint8_t velocity,
             std::uint32_t time);
void addParam(InputEvents& in, clap_id id, double value, std::uint16_t space = 0);

} // namespace plok::test
