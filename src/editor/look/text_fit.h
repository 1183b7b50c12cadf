// Shortening a text with "..." so that it fits a width, and breaking it into lines.
#pragma once

#include "ui/font.h"

#include <string>
#include <vector>

namespace plok::look {

// The text itself when it fits; otherwise its longest start (whole UTF-8 characters) that fits
// with "..." after it, or just "..." when not even one character does.
std::string fit(const std::string& text, const ui::Font& font, float width);

// The text broken at its spaces into at most maxLines lines that each fit width; no word is
// ever cut. When the words need more lines, the last line keeps the words that fit before
// "...". A single word wider than the width stands alone on its line.
std::vector<std::string> wrap(const std::string& text, const ui::Font& font, float width,
                              int maxLines);

} // namespace plok::look
