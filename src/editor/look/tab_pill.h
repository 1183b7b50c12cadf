// The pill of a tab in a row of tabs (the page switch, the browsers' families and categories):
// filled in ink for the tab shown, outlined for the others.
#pragma once

#include "ui/canvas.h"

#include <cstdint>

namespace plok::look {

// Draws the pill in box and returns the colour of the label drawn on it: dark on the filled
// pill, dim on an outlined one.
std::uint32_t tabPill(ui::Canvas& canvas, ui::Rect box, bool shown, float unit);

} // namespace plok::look
