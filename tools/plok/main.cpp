// plok: the engine on the command line, for scripts, tests and a first look without a host.
#include "plok/commands.h"
#include "plok/settings_args.h"
#include "plok/standard_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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
    std::fputs(kSettingsUsage, to);
}

std::string commandName(const char* command) {
    return std::string("plok ") + command;
}

} // namespace

int unexpectedArgument(const char* command, const char* argument) {
    const bool option = argument[0] == '-' && argument[1] != '\0';
    return usageError(commandName(command), "plok",
                      option ? std::string("unknown option ") + argument
                             : std::string("unexpected argument \"") + argument + "\"");
}

int missingArgument(const char* command, const char* what) {
    return usageError(commandName(command), "plok", std::string("needs ") + what);
}

int badValue(const char* command, const char* option, const char* needs, const char* value) {
    std::string got = "nothing";
    if (value) got = std::string(1, '"').append(value).append(1, '"');
    return usageError(commandName(command), "plok",
                      std::string(option) + " needs " + needs + ", got " + got);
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
    if (argc < 2) return usageError("plok", "plok", "no command given");
    for (const Command& command : commands)
        if (std::strcmp(argv[1], command.name) == 0)
            return withOutputChecked(command.run(argc - 2, argv + 2));
    if (argv[1][0] == '-')
        return usageError("plok", "plok", std::string("unknown option ") + argv[1]);
    return usageError("plok", "plok", std::string("unknown command \"") + argv[1] + "\"");
}
