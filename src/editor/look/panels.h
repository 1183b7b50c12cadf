// Raised panels (the face's sections, the cards, the drag tile, the re-roll button) and sunken
// ones (the pattern view, the stepper's field, the text field): a vertical gradient inside a
// rounded border.
#pragma once

#include "ui/canvas.h"

namespace plok::look {

void raisedPanel(ui::Canvas& canvas, float x, float y, float w, float h, float radius,
                 float thickness);
void sunkenPanel(ui::Canvas& canvas, float x, float y, float w, float h, float radius,
                 float thickness);

} // namespace plok::look
