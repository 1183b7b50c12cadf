// A program a test starts in the background and ends with a signal, and the waiting for what it
// does meanwhile.
#pragma once

#include "support/temp_folder.h"

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

namespace plok::test {

// A program running in the background, its standard error kept in a file.
class BackgroundProcess {
  public:
    // ignored: signals that the program starts with ignored, as a shell's & leaves SIGINT for a
    // program started from a script.
    explicit BackgroundProcess(const std::vector<std::string>& argv,
                               std::initializer_list<int> ignored = {});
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
    TempFolder errFolder_{"plok-background"};
    std::string errFile_ = (errFolder_.path() / "stderr").string();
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
