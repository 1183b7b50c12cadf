// plok: the engine on the command line, for scripts, tests and a first look without a host.
#include "plok/commands.h"
#include "plok/standard_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plok::cli {
namespace {

// A command that succeeded fails after all when what it printed did not reach standard output
// (a full disk, a closed pipe): a script must not take a cut-off listing for a whole one.
int withOutputChecked(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    if (status == 0)
        std::fprintf(stderr, "plok: cannot write to standard output: %s\n", std::strerror(errno));
    return status == 0 ? 1 : status;
}

void printUsage(std::FILE* to) {
    std::fputs("usage: plok parse TEXT\n"
               "       plok params [SETTINGS]\n"
               "       plok state [SETTINGS]\n"
               "       plok library\n"
               "       plok presets\n"
               "       plok pattern [SETTINGS] [--loop N]\n"
               "       plok notes [SETTINGS] [--loops N] [--bpm X]\n"
               "       plok render [SETTINGS] [--loops N] [--bpm X] [-o FILE or -]\n"
               "       plok sheet [SETTINGS] [--loops N] [--bpm X] [-o FILE or -]\n"
               "       plok --help | --version\n",
               to);
    std::fputs("SETTINGS, applied in order: --set NAME=VALUE (NAME a parameter name or id),\n"
               "  --state FILE, --text-a NOTATION, --per-beat-a N, --text-b NOTATION,\n"
               "  --per-beat-b N (a --per-beat only with an own rudiment on its card),\n"
               "  --preset CATEGORY/NAME (a factory or user preset; plok presets lists them)\n",
               to);
}

} // namespace

int usage() {
    printUsage(stderr);
    return kUsageError;
}

int unexpectedArgument(const char* command, const char* argument) {
    std::fprintf(stderr, "plok %s: unexpected argument \"%s\"\n", command, argument);
    return usage();
}

} // namespace plok::cli

int main(int argc, char** argv) {
    using namespace plok::cli;
    struct Command {
        const char* name;
        int (*run)(int, char**);
    };
    const Command commands[] = {
        {"parse", parseCommand},   {"library", libraryCommand}, {"params", paramsCommand},
        {"state", stateCommand},   {"pattern", patternCommand}, {"notes", notesCommand},
        {"render", renderCommand}, {"sheet", sheetCommand},     {"presets", presetsCommand},
    };
    int status = 0;
    if (answerStandardOption(argc, argv, "plok", printUsage, status)) return status;
    if (argc < 2) return usage();
    for (const Command& command : commands)
        if (std::strcmp(argv[1], command.name) == 0)
            return withOutputChecked(command.run(argc - 2, argv + 2));
    std::fprintf(stderr, "plok: unknown command \"%s\"\n", argv[1]);
    return usage();
}
