// The host of the thread tests: a clap_host_t whose audio thread is a real thread, and the
// event lists its blocks pass. Everything a plug-in may call on it from either thread is safe
// to call from both.
#pragma once

#include "clap/ext.h"
#include "plok-host/event_lists.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plok::test {

// Set by the thread that plays the host's audio thread.
inline thread_local bool onAudioThread = false;

// A host with a real audio thread. Its thread check answers by the calling thread, and what
// the plug-in may call from either thread is an atomic or behind the host's own lock. It
// watches the descriptors the plug-in registers (posix-fd-support) and takes the editor's
// requests (gui); it has no timer support, so a plug-in's editor runs on descriptors alone.
class ThreadedHost {
  public:
    ThreadedHost() {
        host_ = {};
        host_.clap_version = CLAP_VERSION;
        host_.host_data = this;
        host_.name = "threads test";
        host_.vendor = host_.url = host_.version = "";
        host_.get_extension = getExtension;
        host_.request_restart = [](const clap_host_t*) {};
        host_.request_process = [](const clap_host_t*) {};
        host_.request_callback = [](const clap_host_t* h) { from(h).callbackRequested = true; };
    }

    const clap_host_t* clapHost() const { return &host_; }

    // Log lines and calls made on a thread the standard forbids for them.
    std::vector<std::string> problems() {
        std::lock_guard<std::mutex> lock(mutex_);
        return problems_;
    }

    std::atomic<bool> callbackRequested{false};
    std::atomic<bool> flushRequested{false};
    std::atomic<int> rescans{0};

    // The descriptors the plug-in has registered and not unregistered since. Main thread.
    const std::vector<int>& watchedFds() const { return fds_; }

  private:
    static ThreadedHost& from(const clap_host_t* host) {
        return *static_cast<ThreadedHost*>(host->host_data);
    }
    bool isMain() const { return !onAudioThread && std::this_thread::get_id() == main_; }

    void report(std::string problem) {
        std::lock_guard<std::mutex> lock(mutex_);
        problems_.push_back(std::move(problem));
    }

    static const void* getExtension(const clap_host_t*, const char* id) {
        static const clap_host_log_t log = {
            [](const clap_host_t* host, clap_log_severity, const char* message) {
                from(host).report(message ? message : "");
            }};
        static const clap_host_thread_check_t threadCheck = {
            [](const clap_host_t* host) { return from(host).isMain(); },
            [](const clap_host_t*) { return onAudioThread; }};
        static const clap_host_params_t params = {
            [](const clap_host_t* host, std::uint32_t) {
                if (!from(host).isMain()) from(host).report("params rescan off the main thread");
                ++from(host).rescans;
            },
            [](const clap_host_t*, clap_id, std::uint32_t) {},
            [](const clap_host_t* host) {
                if (onAudioThread) from(host).report("params request_flush on the audio thread");
                from(host).flushRequested = true;
            }};
        static const clap_host_posix_fd_support_t fdSupport = {
            [](const clap_host_t* host, int fd, clap_posix_fd_flags_t) {
                return from(host).watch(fd, true);
            },
            [](const clap_host_t* host, int fd, clap_posix_fd_flags_t) {
                return from(host).watch(fd, true);
            },
            [](const clap_host_t* host, int fd) { return from(host).watch(fd, false); }};
        static const clap_host_gui_t gui = {
            [](const clap_host_t*) {},
            [](const clap_host_t*, std::uint32_t, std::uint32_t) { return false; },
            [](const clap_host_t*) { return false; }, [](const clap_host_t*) { return false; },
            [](const clap_host_t*, bool) {}};
        static const clap_host_note_ports_t notePorts = {
            [](const clap_host_t*) -> std::uint32_t { return CLAP_NOTE_DIALECT_CLAP; },
            [](const clap_host_t*, std::uint32_t) {}};
        if (!id) return nullptr;
        const std::string name = id;
        if (name == CLAP_EXT_LOG) return &log;
        if (name == CLAP_EXT_THREAD_CHECK) return &threadCheck;
        if (name == CLAP_EXT_PARAMS) return &params;
        if (name == CLAP_EXT_NOTE_PORTS) return &notePorts;
        if (name == CLAP_EXT_POSIX_FD_SUPPORT) return &fdSupport;
        if (name == CLAP_EXT_GUI) return &gui;
        return nullptr;
    }

    // Registers or unregisters fd; a call off the main thread is a problem and changes nothing.
    bool watch(int fd, bool watched) {
        if (!isMain()) {
            report("posix fd registration off the main thread");
            return false;
        }
        const auto at = std::find(fds_.begin(), fds_.end(), fd);
        if (watched && at == fds_.end()) fds_.push_back(fd);
        if (!watched && at != fds_.end()) fds_.erase(at);
        return true;
    }

    clap_host_t host_;
    const std::thread::id main_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::vector<std::string> problems_;
    std::vector<int> fds_;
};

// The host's event lists for one call: parameter automation in, a copy of every event out.
struct ParamEvents {
    std::vector<clap_event_param_value_t> events;
    clap_input_events_t list{
        this,
        [](const clap_input_events_t* l) {
            return static_cast<std::uint32_t>(static_cast<ParamEvents*>(l->ctx)->events.size());
        },
        [](const clap_input_events_t* l, std::uint32_t i) -> const clap_event_header_t* {
            return &static_cast<ParamEvents*>(l->ctx)->events.at(i).header;
        }};

    void add(clap_id id, double value) { events.push_back(host::paramValueEvent(id, value)); }
};

struct Received {
    std::vector<clap_event_note_t> notes; // note-ons and note-offs
    int params = 0;                       // values and gestures
    int malformed = 0;
    std::uint32_t frames = 0;
    std::uint32_t lastTime = 0;
    clap_output_events_t list{this,
                              [](const clap_output_events_t* l, const clap_event_header_t* e) {
                                  static_cast<Received*>(l->ctx)->take(*e);
                                  return true;
                              }};

    void take(const clap_event_header_t& e) {
        if (e.time < lastTime || e.time >= std::max(frames, 1u)) ++malformed;
        lastTime = e.time;
        if (e.type == CLAP_EVENT_NOTE_ON || e.type == CLAP_EVENT_NOTE_OFF) {
            const auto& note = reinterpret_cast<const clap_event_note_t&>(e);
            if (note.key < 0 || note.key > 127 || note.channel < 0 || note.channel > 15)
                ++malformed;
            notes.push_back(note);
        } else if (e.type == CLAP_EVENT_PARAM_VALUE || e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                   e.type == CLAP_EVENT_PARAM_GESTURE_END) {
            ++params;
        } else {
            ++malformed;
        }
    }
};

// The transport playing at 150 bpm, at the given sample of 48 kHz.
inline clap_event_transport_t playingAtSample(std::int64_t sample) {
    clap_event_transport_t t{};
    t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags =
        CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    t.tempo = 150.0;
    t.song_pos_beats = std::llround(sample * 150.0 / 60.0 / 48000.0 * CLAP_BEATTIME_FACTOR);
    t.tsig_num = t.tsig_denom = 4;
    return t;
}

// One block of out.frames frames at position, the transport playing, as a host's audio thread
// sends it.
inline void processPlayingBlock(const clap_plugin_t* clap, std::int64_t position, ParamEvents& in,
                                Received& out) {
    const clap_event_transport_t transport = playingAtSample(position);
    clap_process_t p{};
    p.steady_time = position;
    p.frames_count = out.frames;
    p.transport = &transport;
    p.in_events = &in.list;
    p.out_events = &out.list;
    clap->process(clap, &p);
}

} // namespace plok::test
