#include "background_process.h"

#include "support/read_file.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plok::test {

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv,
                                     std::initializer_list<int> ignored) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawn has no attribute that ignores a signal, but a program inherits the signals
    // its parent ignores: ignored for the moment of the spawn, then restored.
    std::vector<struct sigaction> previous(ignored.size());
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (std::size_t i = 0; i < ignored.size(); ++i)
        sigaction(ignored.begin()[i], &ignore, &previous[i]);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    for (std::size_t i = 0; i < ignored.size(); ++i)
        sigaction(ignored.begin()[i], &previous[i], nullptr);
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundProcess::~BackgroundProcess() {
    if (running()) {
        signal(SIGKILL);
        wait();
    }
}

bool BackgroundProcess::running() {
    if (pid_ < 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
}

void BackgroundProcess::signal(int number) {
    if (pid_ > 0) ::kill(pid_, number);
}

int BackgroundProcess::wait(std::chrono::seconds timeout) {
    waitUntil([this] { return !running(); }, timeout);
    return running() ? -1 : status_;
}

std::string BackgroundProcess::errorOutput() const {
    return readFile(errFile_);
}

} // namespace plok::test
