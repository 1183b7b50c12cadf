// --help and --version, which every tool answers wherever they stand on its command line, before
// it reads anything else. The version is the project's (PLOK_VERSION, from CMake).
#pragma once

#include <cstdio>
#include <cstring>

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

} // namespace plok::cli
