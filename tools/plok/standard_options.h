// --help and --version, which every tool answers wherever they stand on its command line, before
// it reads anything else, and the one line a tool gives for bad usage. The version is the
// project's (PLOK_VERSION, from CMake).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

namespace plok::cli {

// When --help or --version is among the arguments after the program's name, answers the first
// of them on standard output (printUsage's text, or "NAME VERSION") and returns true with status
// the exit status: 0, or 1 when standard output could not take it. Otherwise false.
inline bool answerStandardOption(int argc, char** argv, const char* name,
                                 void (*printUsage)(std::FILE* to), int& status) {
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0) continue;
        if (help)
            printUsage(stdout);
        else
            std::printf("%s %s\n", name, PLOK_VERSION);
        status = std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        return true;
    }
    return false;
}

// The exit status of bad usage, the same for every tool.
constexpr int kUsageError = 2;

// Bad usage: one line on standard error, "WHO: WHAT; see 'TOOL --help'", where who is the tool
// or the tool and its command ("plok pattern"), and what says what is wrong. The usage itself
// is left to --help, so the line that matters is the one a user sees. Returns kUsageError.
inline int usageError(const std::string& who, const char* tool, const std::string& what) {
    std::fprintf(stderr, "%s: %s; see '%s --help'\n", who.c_str(), what.c_str(), tool);
    return kUsageError;
}

} // namespace plok::cli
