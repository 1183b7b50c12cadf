#include "editor/tabs.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "ui/canvas.h"

namespace plok::editor {

using namespace look;

void Tabs::draw(ui::Canvas& canvas) {
    static constexpr const char* kPages[2] = {"PLAY", "ADVANCED"};
    const float c = ctx_.unit;
    const float tab = tabWidth();
    const float radius = height() / 2.0f;
    const ui::Font font = monoFont(10.0f * c);

    for (int i = 0; i < 2; ++i) {
        const float x = tabX(i);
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

void Tabs::show(int tab) {
    page = tab;
    if (onChange) onChange(page);
    redraw();
}

void Tabs::mouseDown(const ui::MouseEvent& event) {
    const int tab = event.position.x >= width() / 2.0f ? 1 : 0;
    setFocus(tab);
    show(tab);
}

bool Tabs::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus() || event.control) return false;
    if (!event.activates()) return false;
    show(focusPart() == 1 ? 1 : 0);
    return true;
}

ui::FocusOutline Tabs::focusOutline(int tab) const {
    return {{tabX(tab), 0.0f, tabWidth(), height()}, height() / 2.0f};
}

} // namespace plok::editor
