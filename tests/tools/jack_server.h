// A JACK server of a test's own on the dummy driver.
#pragma once

#include "background_process.h"

#include <string>
#include <vector>

namespace plok::test {

// Once per test process, as root: a mount namespace of its own with a fresh /dev/shm, where
// JACK keeps its registry and sockets, so that a killed server leaves nothing behind on the
// machine: true then. Anything else (not root, no namespaces) quietly shares the machine's.
bool usePrivateSharedMemory();

// jackd -n NAME -d dummy -r 48000 -p 64, with JACK_DEFAULT_SERVER=NAME set for this process and
// every program it starts. ready() is true once a client can connect.
class JackServer {
  public:
    // The tests' server: no real-time scheduling, which a test machine may not allow, and
    // synchronous, so that a period waits for every client however loaded the machine is and
    // none is ever skipped.
    static std::vector<std::string> testOptions() {
        return {"--no-realtime", "--sync", "--timeout", "5000"};
    }
    // serverOptions go before the driver's: {} runs the server as a user's runs.
    explicit JackServer(const std::vector<std::string>& serverOptions = testOptions());
    ~JackServer(); // SIGTERM, and waits, so that it takes its registry entry with it

    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }
    void kill(int signal) { process_.signal(signal); }
    int wait() { return process_.wait(); }

  private:
    std::string name_;
    BackgroundProcess process_;
    bool ready_ = false;
};

} // namespace plok::test
