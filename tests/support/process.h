// Runs a program with arguments (no shell involved) and captures what it printed.
#pragma once

#include <string>
#include <vector>

namespace plok::test {

struct ProcessResult {
    int exitStatus = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = {});

} // namespace plok::test
