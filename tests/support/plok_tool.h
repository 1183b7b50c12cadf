// Runs the built plok tool as a script would. PLOK_TOOL, the tool's path, comes from the build
// of each test program that includes this.
#pragma once

#include "support/process.h"

#include <string>
#include <utility>
#include <vector>

namespace plok::test {

// plok with args, the command name first.
inline ProcessResult runPlok(std::vector<std::string> args) {
    args.insert(args.begin(), PLOK_TOOL);
    return runProcess(args);
}

// plok command with args.
inline ProcessResult runPlok(const std::string& command, std::vector<std::string> args) {
    args.insert(args.begin(), command);
    return runPlok(std::move(args));
}

} // namespace plok::test
