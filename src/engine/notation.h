// The rudiment notation: text <-> Pattern.
//
// A text is words separated by blanks (space, tab, line feed) and bar lines "|"; each word is
// one slot. Inside a word: R L K @ are main strokes, r l k graces, ">" accents the next stroke,
// "(" ... ")" ghosts, "~" buzzes the previous stroke, "+" joins the next stroke to the previous
// one and "." is an empty sub-position. A lone "-" or "." is a rest.
//
// parse and format touch only their arguments and may run on any thread, the audio thread
// included: they allocate nothing.
#pragma once

#include "engine/pattern.h"

#include <cstdint>
#include <string>

namespace plok {

struct ParseError {
    std::int32_t offset = -1; // byte offset of the error in the text, -1 for none
    const char* message = ""; // one of the fixed messages, "" for none
};

// Parses a NUL-terminated text into out (its perBeat is the caller's and left alone). Returns
// false at the first error with error filled in; out then holds the slots read before it.
bool parse(const char* text, Pattern& out, ParseError& error);

// Writes the notation of pattern into buffer, truncated to size - 1 characters and terminated
// when size > 0. Returns the length of the complete text, also when it did not fit.
std::int32_t format(const Pattern& pattern, char* buffer, std::int32_t size);

// The whole notation of pattern, however long. Allocates: never on the audio thread.
std::string formatted(const Pattern& pattern);

} // namespace plok
