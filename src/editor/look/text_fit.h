// Shortening a text with "..." so that it fits a width.
#pragma once

#include "ui/font.h"

#include <string>

namespace plok::look {

// The text itself when it fits; otherwise its longest start (whole UTF-8 characters) that fits
// with "..." after it, or just "..." when not even one character does.
std::string fit(const std::string& text, const ui::Font& font, float width);

} // namespace plok::look
