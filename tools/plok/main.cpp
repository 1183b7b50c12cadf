// plok: the engine on the command line, for scripts, tests and a first look without a host.
#include "plok/commands.h"

#include <cstdio>
#include <cstring>

namespace plok::cli {

int usage() {
    std::fputs("usage: plok parse TEXT\n"
               "       plok library\n",
               stderr);
    return kUsageError;
}

} // namespace plok::cli

int main(int argc, char** argv) {
    using namespace plok::cli;
    struct Command {
        const char* name;
        int (*run)(int, char**);
    };
    const Command commands[] = {
        {"parse", parseCommand},
        {"library", libraryCommand},
    };
    if (argc < 2) return usage();
    for (const Command& command : commands)
        if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 2, argv + 2);
    std::fprintf(stderr, "plok: unknown command \"%s\"\n", argv[1]);
    return usage();
}
