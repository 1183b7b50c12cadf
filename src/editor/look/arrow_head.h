// The filled arrow heads of the editor's page and entry arrows.
#pragma once

#include "ui/canvas.h"

namespace plok::look {

// An arrow head w wide and h tall, its tip at (tipX, y), pointing left when w > 0 and right
// when w < 0.
inline void arrowHead(ui::Canvas& canvas, float tipX, float y, float w, float h) {
    canvas.triangle({tipX, y}, {tipX + w, y - h / 2.0f}, {tipX + w, y + h / 2.0f});
}

} // namespace plok::look
