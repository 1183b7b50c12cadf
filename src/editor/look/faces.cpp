#include "editor/look/faces.h"

#include "editor/look/palette.h"

namespace plok::look {
namespace {

void face(ui::Canvas& canvas, float x, float y, float w, float h, float radius, float thickness,
          std::uint32_t top, std::uint32_t bottom, std::uint32_t border) {
    canvas.setGradient(top, bottom);
    canvas.roundedRectangle(x, y, w, h, radius);
    canvas.setColor(border);
    canvas.roundedRectangleBorder(x, y, w, h, radius, thickness);
}

} // namespace

void raisedFace(ui::Canvas& canvas, float x, float y, float w, float h, float radius,
                float thickness) {
    face(canvas, x, y, w, h, radius, thickness, kRaisedTop, kRaisedBottom, kRaisedBorder);
}

void insetFace(ui::Canvas& canvas, float x, float y, float w, float h, float radius,
               float thickness) {
    face(canvas, x, y, w, h, radius, thickness, kSunkenTop, kSunkenBottom, kLine);
}

} // namespace plok::look
