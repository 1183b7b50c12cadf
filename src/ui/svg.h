// SVG documents drawn with librsvg. Each distinct byte array is parsed once, on first use, and
// the parsed document is reused for every later draw. The bytes must outlive every use.
//
// Main thread only.
#pragma once

#include "ui/geometry.h"

#include <cairo.h>

#include <cstddef>

namespace plok::ui {

// Draws the document scaled to fit the box (keeping its aspect ratio, centred) onto cr, in the
// document's own colours. Returns false, drawing nothing, when the bytes are not a usable SVG.
bool renderSvg(cairo_t* cr, const unsigned char* bytes, std::size_t byteCount, Rect box);

} // namespace plok::ui
