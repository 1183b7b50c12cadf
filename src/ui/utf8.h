// UTF-8, the one text encoding of the kit: what the editor passes in and what cairo is given.
//
// Any thread (pure functions).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plok::ui {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at text[at], moving at past it (at < text.size()). An ill-formed
// sequence (a stray continuation byte, a lead byte cut short, an overlong form, a surrogate, a
// value beyond U+10FFFF) reads as U+FFFD and moves past its longest well-formed start, at
// least one byte, so that one bad byte never swallows the good text after it.
char32_t nextCodePoint(std::string_view text, std::size_t& at);

// The boundaries between characters around at (at most text.size()): the start of the next
// character after at, and the start of the character before at. Continuation bytes belong to
// the character they continue, so a caret moved with these never splits one.
std::size_t nextCharacter(std::string_view text, std::size_t at);
std::size_t previousCharacter(std::string_view text, std::size_t at);

// Appends the code point (a Unicode scalar value) in UTF-8.
void appendUtf8(std::string& out, char32_t c);

// The text as cairo can take it: well-formed, each ill-formed sequence replaced by U+FFFD, and
// without NUL (which would end the text early where cairo reads to a terminator).
std::string validUtf8(std::string_view text);

} // namespace plok::ui
