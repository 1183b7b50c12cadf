// Paints a frame tree onto a cairo context whose units are device pixels. Only what lies in
// the context's current clip is painted: frames outside it are skipped.
//
// Main thread only.
#pragma once

#include "ui/frame.h"

#include <cairo.h>

namespace plok::ui {

// Draws root at the origin and its visible descendants over it, each clipped to its bounds.
void paintTree(cairo_t* cr, Frame& root);

} // namespace plok::ui
