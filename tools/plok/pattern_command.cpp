#include "engine/compiler.h"
#include "engine/notation.h"
#include "plok/commands.h"
#include "plok/options.h"
#include "plok/settings_args.h"

#include <cstdio>
#include <cstring>

namespace plok::cli {

// plok pattern [SETTINGS] [--loop N]: the compiled pattern of one loop, in notation.
int patternCommand(int argc, char** argv) {
    SettingsArgs args;
    std::vector<char*> rest;
    if (!readCommandSettings("pattern", argc, argv, args, rest)) return kUsageError;
    std::int64_t loop = 0;
    for (size_t i = 0; i < rest.size(); i += 2) {
        if (std::strcmp(rest[i], "--loop") != 0) return unexpectedArgument("pattern", rest[i]);
        const char* value = i + 1 < rest.size() ? rest[i + 1] : nullptr;
        if (!value || !readInteger(value, loop) || loop < 0)
            return badValue("pattern", "--loop",
                            "a whole number from 0 (the loop to show, 0 the first)", value);
    }
    static Pattern pattern;
    static Scratch scratch;
    compile(args.settings(), loop, pattern, scratch);
    std::printf("%s\n", formatted(pattern).c_str());
    return 0;
}

} // namespace plok::cli
