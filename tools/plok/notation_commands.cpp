#include "engine/library.h"
#include "engine/notation.h"
#include "plok/commands.h"

#include <cstdio>

namespace plok::cli {

int parseCommand(int argc, char** argv) {
    if (argc == 0) return missingArgument("parse", "TEXT, the notation to parse");
    if (argc > 1) return unexpectedArgument("parse", argv[1]);
    static Pattern pattern;
    ParseError error;
    if (!parse(argv[0], pattern, error)) {
        std::fprintf(stderr, "error at %d: %s\n", error.offset, error.message);
        return 1;
    }
    std::printf("%s\n", formatted(pattern).c_str());
    return 0;
}

int libraryCommand(int argc, char** argv) {
    if (argc != 0) return unexpectedArgument("library", argv[0]);
    for (int i = 0; i < kLibrarySize; ++i) {
        const Rudiment& r = kLibrary[i];
        std::printf("%d\t%s\t%d\t%s\t%s\n", i, kFamilyNames[r.family], r.perBeat, r.name,
                    r.notation);
    }
    return 0;
}

} // namespace plok::cli
