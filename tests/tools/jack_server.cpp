#include "jack_server.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace plok::test {

bool usePrivateSharedMemory() {
    static const bool done = [] {
        if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return false;
        // Private, so that the new /dev/shm stays in this namespace.
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0;
    }();
    return done;
}

namespace {

std::string uniqueServerName() {
    static std::atomic<int> count{0};
    return "plok-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

void ignore(const char*) {}

bool canConnect() {
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("plok-test-probe", JackNoStartServer, &status);
    if (!probe) return false;
    jack_client_close(probe);
    return true;
}

} // namespace

namespace {

std::vector<std::string> serverCommand(const std::string& name,
                                       const std::vector<std::string>& serverOptions) {
    std::vector<std::string> command{"jackd"};
    command.insert(command.end(), serverOptions.begin(), serverOptions.end());
    command.insert(command.end(), {"-n", name, "-d", "dummy", "-r", "48000", "-p", "64"});
    return command;
}

} // namespace

JackServer::JackServer(const std::vector<std::string>& serverOptions)
    : name_((usePrivateSharedMemory(), uniqueServerName())),
      process_(serverCommand(name_, serverOptions)) {
    // The test's own clients keep quiet while the server starts and when it is killed.
    jack_set_error_function(ignore);
    jack_set_info_function(ignore);
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    ready_ =
        waitUntil([this] { return !process_.running() || canConnect(); }) && process_.running();
}

JackServer::~JackServer() {
    process_.signal(SIGTERM);
    process_.wait();
}

} // namespace plok::test
