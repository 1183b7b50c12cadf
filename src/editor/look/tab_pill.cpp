#include "editor/look/tab_pill.h"

#include "editor/look/palette.h"

namespace plok::look {

std::uint32_t tabPill(ui::Canvas& canvas, ui::Rect box, bool shown, float unit) {
    const float radius = box.height / 2.0f;
    if (shown) {
        canvas.setColor(kInk);
        canvas.roundedRectangle(box.x, box.y, box.width, box.height, radius);
        return kOnAccent;
    }
    canvas.setColor(kRule);
    canvas.roundedRectangleBorder(box.x, box.y, box.width, box.height, radius, 1.2f * unit);
    return kDim;
}

} // namespace plok::look
