#include "editor/look/panels.h"

#include "editor/look/palette.h"

#include <cstdint>

namespace plok::look {
namespace {

void panel(ui::Canvas& canvas, float x, float y, float w, float h, float radius, float thickness,
           std::uint32_t top, std::uint32_t bottom, std::uint32_t border) {
    canvas.setGradient(top, bottom);
    canvas.roundedRectangle(x, y, w, h, radius);
    canvas.setColor(border);
    canvas.roundedRectangleBorder(x, y, w, h, radius, thickness);
}

} // namespace

void raisedPanel(ui::Canvas& canvas, float x, float y, float w, float h, float radius,
                 float thickness) {
    panel(canvas, x, y, w, h, radius, thickness, kRaisedTop, kRaisedBottom, kRaisedBorder);
}

void sunkenPanel(ui::Canvas& canvas, float x, float y, float w, float h, float radius,
                 float thickness) {
    panel(canvas, x, y, w, h, radius, thickness, kSunkenTop, kSunkenBottom, kLine);
}

} // namespace plok::look
