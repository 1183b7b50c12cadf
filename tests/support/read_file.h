// A file's whole content, byte for byte, for the tests that compare what a program wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace plok::test {

// Empty when the file is missing or cannot be read, so that the comparison that follows fails
// and shows what was expected.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace plok::test
