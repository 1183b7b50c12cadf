// Numbers as the tools print them: the shortest text that reads back as the same double, and the
// same in every locale. A person reads 0.456 where "%.17g" would say 0.45600000000000002, and a
// program that reads the text still gets the exact value.
#pragma once

#include <charconv>
#include <string>

namespace plok::cli {

inline std::string numberText(double value) {
    char text[32]; // the longest, such as -2.2250738585072014e-308, takes 24
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A count and the word for what it counts, plural unless the count is exactly one: "1 loop",
// "0 notes", "2.5 beats". noun is the singular of a word whose plural adds an s.
inline std::string countText(double count, const char* noun) {
    return numberText(count) + " " + noun + (count == 1.0 ? "" : "s");
}

} // namespace plok::cli
