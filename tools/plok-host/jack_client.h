// plok-host --jack's JACK client: MIDI ports "in" and "out", and the plug-in processed in JACK's
// process callback, one block a period, with the JACK transport as the plug-in's.
#pragma once

#include "plok-host/checks.h"
#include "plok-host/event_lists.h"
#include "plok-host/host.h"
#include "plok-host/plugin_library.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plok::host {

// What the client measured of its process callbacks; read once the client is deactivated.
struct JackStats {
    std::uint32_t rate = 0;
    std::uint32_t period = 0; // frames, at the last callback
    std::uint64_t callbacks = 0;
    std::uint64_t xruns = 0;   // what the server reported
    double worstSeconds = 0.0; // the longest process callback
    double totalSeconds = 0.0; // all process callbacks together
};

class JackClient {
  public:
    // Connects to the server (never starting one) as a client called name, or a unique name
    // made from it when taken. Null, with error set to one line, on failure. Main thread.
    static std::unique_ptr<JackClient> open(const std::string& name, std::string& error);
    ~JackClient(); // closes the client

    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    std::string name() const;
    std::uint32_t rate() const;
    // The largest period the plug-in must take: the server may change its period while running.
    static constexpr std::uint32_t kMaxPeriod = 8192;

    // Starts processing the activated plug-in. bpm is the tempo while no timebase master gives
    // one; without transport, the plug-in's transport stays stopped. wakeFd gets a byte when
    // the server goes away. False, with error set, when JACK refuses. Main thread.
    bool start(PluginInstance& instance, double bpm, bool transport, int wakeFd,
               std::string& error);
    // Ends processing: no callback runs after it returns. Main thread.
    void stop();

    // Connects a port of another client to "in" (source) or "out" to one (destination). False,
    // with error set, when there is no such port or JACK refuses.
    bool connectIn(const std::string& source, std::string& error);
    bool connectOut(const std::string& destination, std::string& error);

    // Whether the server went away, and why (empty when it did not say).
    bool serverGone() const { return serverGone_.load(); }
    std::string goneReason() const;

    // What the callbacks found wrong, in words, and what they measured; after stop. Main thread.
    void reportProblems(Problems& problems) const;
    JackStats stats() const;

  private:
    JackClient() = default;
    static int processCallback(jack_nframes_t frames, void* self);
    static int xrunCallback(void* self);
    static void shutdownCallback(jack_status_t code, const char* reason, void* self);
    int process(jack_nframes_t frames);
    void readInput(jack_nframes_t frames);
    void checkOutput(jack_nframes_t frames);
    void writeOutput(jack_nframes_t frames);
    clap_event_transport_t transport();
    // Audio thread: a fault of an output event, kept without allocating.
    void noteFault(std::uint32_t event, unsigned faults);

    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_port_t* out_ = nullptr;
    bool active_ = false;

    // Set by start, then read by the audio thread only.
    PluginInstance* instance_ = nullptr;
    double bpm_ = 120.0;
    bool transport_ = true;
    std::uint32_t paramCount_ = 0;
    double rate_ = 48000.0;
    int wakeFd_ = -1;

    // Only the audio thread touches these while the client is active.
    InputEvents inEvents_;
    OutputEvents outEvents_;
    std::uint64_t frame_ = 0; // the first frame of the current period, counted from the start

    // Written by the audio thread, read by the main thread after stop.
    struct Fault {
        std::uint64_t frame;
        std::uint32_t event; // the output event's index in its block
        unsigned faults;     // EventFault bits
    };
    std::array<Fault, 32> faults_{};
    std::atomic<std::uint32_t> faultCount_{0};
    std::atomic<std::uint64_t> faultsLeftOut_{0};
    std::atomic<std::uint64_t> processFailures_{0};
    std::atomic<std::uint64_t> inputLeftOut_{0};  // MIDI input beyond the event list's room
    std::atomic<std::uint64_t> outputLeftOut_{0}; // notes the out port had no room for
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<std::uint64_t> xruns_{0};
    std::atomic<std::int64_t> worstNanoseconds_{0};
    std::atomic<std::int64_t> totalNanoseconds_{0};
    std::atomic<std::uint32_t> period_{0};

    // Written by JACK's shutdown callback, on a thread of JACK's.
    std::atomic<bool> serverGone_{false};
    std::array<char, 256> goneReason_{};
};

} // namespace plok::host
