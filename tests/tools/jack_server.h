// A JACK server of a test's own on the dummy driver, and the programs a test starts beside it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace plok::test {

// A program running in the background, its standard error kept in a file.
class BackgroundProcess {
  public:
    explicit BackgroundProcess(const std::vector<std::string>& argv);
    ~BackgroundProcess(); // SIGKILL when still running
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool running();
    void signal(int number);
    // Waits for the exit: its status, or -1 when it did not exit normally or in time.
    int wait(std::chrono::seconds timeout = std::chrono::seconds(30));
    std::string errorOutput() const;

  private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string errFile_;
};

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

// Polls condition every 10 ms until it holds or the time-out passes.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        struct timespec pause {
            0, 10'000'000
        };
        nanosleep(&pause, nullptr);
    }
    return true;
}

} // namespace plok::test
