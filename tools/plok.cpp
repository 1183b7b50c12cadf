// plok: the engine on the command line, for scripts, tests and a first look without a host.
//
// Exit status: 0 on success, 1 when a notation given to "parse" has an error, 2 for bad usage.
#include "engine/library.h"
#include "engine/notation.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kUsageError = 2;

int usage() {
    std::fputs("usage: plok parse TEXT\n"
               "       plok library\n",
               stderr);
    return kUsageError;
}

// Formats a pattern into a string of whatever length it needs.
std::vector<char> formatted(const plok::Pattern& pattern) {
    std::vector<char> text(static_cast<size_t>(plok::format(pattern, nullptr, 0)) + 1);
    plok::format(pattern, text.data(), static_cast<std::int32_t>(text.size()));
    return text;
}

int parseCommand(int argc, char** argv) {
    if (argc != 1) return usage();
    static plok::Pattern pattern;
    plok::ParseError error;
    if (!plok::parse(argv[0], pattern, error)) {
        std::fprintf(stderr, "error at %d: %s\n", error.offset, error.message);
        return 1;
    }
    std::printf("%s\n", formatted(pattern).data());
    return 0;
}

int libraryCommand(int argc, char**) {
    if (argc != 0) return usage();
    for (int i = 0; i < plok::kLibrarySize; ++i) {
        const plok::Rudiment& r = plok::kLibrary[i];
        std::printf("%d\t%s\t%d\t%s\t%s\n", i, plok::kFamilyNames[r.family], r.perBeat, r.name,
                    r.notation);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* command = argv[1];
    if (std::strcmp(command, "parse") == 0) return parseCommand(argc - 2, argv + 2);
    if (std::strcmp(command, "library") == 0) return libraryCommand(argc - 2, argv + 2);
    std::fprintf(stderr, "plok: unknown command \"%s\"\n", command);
    return usage();
}
