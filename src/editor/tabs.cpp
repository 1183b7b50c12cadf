#include "editor/tabs.h"

#include "editor/look/fonts.h"
#include "editor/look/tab_pill.h"
#include "ui/canvas.h"

namespace plok::editor {

using namespace look;

void Tabs::draw(ui::Canvas& canvas) {
    static constexpr const char* kPages[2] = {"PLAY", "ADVANCED"};
    const ui::Font font = monoFont(10.0f * ctx_.unit);
    for (int i = 0; i < 2; ++i) {
        const ui::Rect box = tabBox(i);
        canvas.setColor(tabPill(canvas, box, i == page, ctx_.unit));
        canvas.text(kPages[i], font, ui::Justification::Centre, box.x, box.y, box.width,
                    box.height);
    }
}

void Tabs::show(int tab) {
    page = tab;
    if (onChange) onChange(page);
    redraw();
}

void Tabs::mouseDown(const ui::MouseEvent& event) {
    // Each half is its tab's, so that a click in the gap between the pills is not lost.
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
    return {tabBox(tab), height() / 2.0f};
}

} // namespace plok::editor
