#include "editor/tabs.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "ui/canvas.h"

namespace plok::editor {

using namespace look;

void Tabs::draw(ui::Canvas& canvas) {
    static constexpr const char* kPages[2] = {"PLAY", "ADVANCED"};
    const float c = height() / 26.0f;
    const float tab = width() / 2.0f - 3.0f * c;
    const float radius = height() / 2.0f;
    const ui::Font font = monoFont(10.0f * c);

    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? 0.0f : tab + 6.0f * c;
        if (i == page) {
            canvas.setColor(kInk);
            canvas.roundedRectangle(x, 0.0f, tab, height(), radius);
            canvas.setColor(kOnAccent);
        } else {
            canvas.setColor(kRule);
            canvas.roundedRectangleBorder(x, 0.0f, tab, height(), radius, 1.2f * c);
            canvas.setColor(kDim);
        }
        canvas.text(kPages[i], font, ui::Justification::Centre, x, 0.0f, tab, height());
    }
}

void Tabs::mouseDown(const ui::MouseEvent& event) {
    page = event.position.x >= width() / 2.0f ? 1 : 0;
    if (onChange) onChange(page);
    redraw();
}

} // namespace plok::editor
