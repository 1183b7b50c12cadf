// The host's main thread while the plug-in plays live (plok-host --gui and --jack): the
// plug-in's timers, the descriptors it watches and its callback requests, served as a DAW's
// main loop serves them, along with descriptors of the host's own.
#pragma once

#include "plok-host/host.h"
#include "plok-host/plugin_library.h"

#include <poll.h>

#include <chrono>
#include <map>
#include <span>

namespace plok::host {

using Clock = std::chrono::steady_clock;

class MainLoop {
  public:
    MainLoop(const Host& host, PluginInstance& instance) : host_(host), instance_(instance) {}

    // Fires the timers that are due and serves the plug-in's callback requests, then waits for
    // input on the plug-in's descriptors and on own, at most until the next timer is due or
    // maxWait has passed. The revents of own tell the caller what became ready; an fd of -1 is
    // skipped. Main thread.
    void runOnce(std::span<pollfd> own, Clock::duration maxWait = std::chrono::milliseconds(100));

  private:
    Clock::duration fireDueTimers();
    Clock::duration periodOf(clap_id id) const;
    void followTimers();
    void waitForInput(std::span<pollfd> own, Clock::duration wait);

    const Host& host_;
    PluginInstance& instance_;
    std::map<clap_id, Clock::time_point> due_; // when each timer is next due
    OutputEvents out_;
};

} // namespace plok::host
