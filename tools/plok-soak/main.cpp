// plok-soak: plok-host --gui for a long time without a leak. On a private Xvfb server it has
// plok-host play the plug-in with its editor open for MINUTES, a parameter changed every block
// and a program change every loop, then create, show and destroy the editor CYCLES times
// (plok-host checks after each that its descriptors and the X server's resources are back where
// they were). Every minute it samples plok-host's resident memory, its open descriptors and the
// X server's resources, and prints them as a row of a table; then the verdict. Exit status: 0
// when resident memory grew by less than 1 MB from the first minute to the end of playing and
// plok-host ended well, 1 otherwise, 2 for bad usage.
#include "plok-host/x_resources.h"
#include "plok/standard_options.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using plok::host::XResources;

const char* const kUsage =
    "usage: plok-soak [--minutes M] [--cycles N] [--without-shm] PLOK-HOST PLUGIN.clap\n"
    "  M minutes of playing (default 30; 0 plays 5 seconds), then N editor cycles (default 500);\n"
    "  --without-shm: an X server without the MIT-SHM extension\n";

constexpr long kGrowthLimitKb = 1024;
// What plok-host is asked to do while it plays: the Amount swept every block (each value a new
// blend to compile), and programs 0 to 3 of the category (the smallest has four) in turn, one at
// every loop of the defaults (two beats).
const char* const kSweep = "Amount";
const char* const kPrograms = "4@2";

struct Settings {
    int minutes = 30;
    int cycles = 500;
    bool withoutShm = false;
    std::string host, plugin;
};

struct Sample {
    int minute = 0;
    bool playing = false; // false: during the editor cycles
    long rssKb = -1;
    int descriptors = -1;
    std::optional<XResources> x;
};

pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) == 0 ? pid : -1;
}

// A private X server (Xvfb) on a display number it picks itself; DISPLAY names it while it
// runs.
class PrivateDisplay {
  public:
    explicit PrivateDisplay(bool withoutShm) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // -displayfd: Xvfb writes the display number it chose to the pipe once it is ready.
        std::vector<std::string> command = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                            "-screen",   "0",          "1280x1024x24",
                                            "-nolisten", "tcp"};
        if (withoutShm) command.insert(command.end(), {"-extension", "MIT-SHM"});
        pid_ = spawn(command, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
        started_ = !number.empty();
    }
    ~PrivateDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    bool started() const { return started_; }

  private:
    pid_t pid_ = -1;
    bool started_ = false;
};

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = -1;
            status >> kb;
            return kb;
        }
    return -1;
}

int openDescriptors(pid_t pid) {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && it != end; it.increment(error))
        ++count;
    return error ? -1 : count;
}

Sample take(pid_t pid, int minute, bool playing, plok::host::XResourceCounter& counter) {
    return {minute, playing, residentKb(pid), openDescriptors(pid), counter.count()};
}

void printRow(const Sample& s) {
    std::printf("%6d  %-7s %9ld %12d", s.minute, s.playing ? "playing" : "cycles", s.rssKb,
                s.descriptors);
    if (s.x)
        std::printf(" %10u %12llu\n", s.x->clients,
                    static_cast<unsigned long long>(s.x->resources));
    else
        std::printf(" %10s %12s\n", "-", "-");
    std::fflush(stdout);
}

// False, with readError naming what was wrong, on bad usage.
bool readArguments(int argc, char** argv, Settings& settings, std::string& readError) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--minutes" || arg == "--cycles") {
            const std::string text = i + 1 < argc ? argv[++i] : "";
            int value = -1;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
                value > 100000) {
                readError = arg + " needs a whole number from 0 to 100000, got \"" + text + "\"";
                return false;
            }
            (arg == "--minutes" ? settings.minutes : settings.cycles) = value;
        } else if (arg == "--without-shm") {
            settings.withoutShm = true;
        } else if (!arg.empty() && arg[0] != '-') {
            files.push_back(arg);
        } else {
            return readError = "unknown option " + arg, false;
        }
    }
    if (files.size() != 2)
        return readError = "give the plok-host program and the plug-in library", false;
    settings.host = files[0];
    settings.plugin = files[1];
    return true;
}

// plok-host's run: playing for the minutes (and a few seconds more, so that the last minute's
// sample still finds it playing), then the editor cycles.
std::vector<std::string> hostCommand(const Settings& s) {
    std::vector<std::string> command = {s.host, s.plugin, "--gui", "--seconds",
                                        std::to_string(s.minutes * 60 + 5)};
    command.insert(command.end(),
                   {"--set", "Trigger=Transport", "--sweep", kSweep, "--programs", kPrograms});
    if (s.cycles > 0) command.insert(command.end(), {"--editor-cycles", std::to_string(s.cycles)});
    return command;
}

// Samples the running plok-host every minute until it ends; returns its wait status.
int sampleUntilEnd(pid_t pid, int playMinutes, std::vector<Sample>& samples) {
    const Clock::time_point start = Clock::now();
    plok::host::XResourceCounter counter;
    for (int minute = 1;; std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        if (Clock::now() < start + std::chrono::minutes(minute)) continue;
        samples.push_back(take(pid, minute, minute <= playMinutes, counter));
        printRow(samples.back());
        ++minute;
    }
}

// Resident memory from the first minute's sample to the last one while playing.
bool judgeMemory(const std::vector<Sample>& samples) {
    const Sample* first = nullptr;
    const Sample* last = nullptr;
    for (const Sample& s : samples)
        if (s.playing) (first ? last : first) = &s;
    if (!first || !last) {
        std::printf("resident memory: too short a run to judge (fewer than two minutes)\n");
        return true;
    }
    const long growth = last->rssKb - first->rssKb;
    const bool ok = first->rssKb > 0 && growth < kGrowthLimitKb;
    std::printf("resident memory: %ld kB at minute %d, %ld kB at minute %d: %+ld kB (limit %+ld "
                "kB): %s\n",
                first->rssKb, first->minute, last->rssKb, last->minute, growth, kGrowthLimitKb,
                ok ? "ok" : "FAILED");
    return ok;
}

bool judgeHost(int status) {
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFEXITED(status))
        std::printf("plok-host: exit status %d: %s\n", WEXITSTATUS(status), ok ? "ok" : "FAILED");
    else
        std::printf("plok-host: killed by signal %d: FAILED\n", WTERMSIG(status));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int answered = 0;
    if (plok::cli::answerStandardOption(
            argc, argv, "plok-soak", [](std::FILE* to) { std::fputs(kUsage, to); }, answered))
        return answered;
    Settings settings;
    std::string error;
    if (!readArguments(argc, argv, settings, error))
        return plok::cli::usageError("plok-soak", "plok-soak", error);
    PrivateDisplay display(settings.withoutShm);
    if (!display.started()) {
        std::fprintf(stderr, "plok-soak: cannot start Xvfb\n");
        return 1;
    }
    const pid_t host = spawn(hostCommand(settings), nullptr);
    if (host <= 0) {
        std::fprintf(stderr, "plok-soak: cannot start %s\n", settings.host.c_str());
        return 1;
    }
    std::printf("soak: %d minutes of playing with the editor open, then %d editor cycles\n",
                settings.minutes, settings.cycles);
    std::printf("%6s  %-7s %9s %12s %10s %12s\n", "minute", "phase", "VmRSS kB", "descriptors",
                "X clients", "X resources");
    std::fflush(stdout);
    std::vector<Sample> samples;
    const int status = sampleUntilEnd(host, settings.minutes, samples);
    const bool memory = judgeMemory(samples);
    const bool ended = judgeHost(status);
    std::printf("soak: %s\n", memory && ended ? "passed" : "FAILED");
    return memory && ended ? 0 : 1;
}
