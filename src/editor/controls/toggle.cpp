#include "editor/controls/toggle.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "ui/canvas.h"

#include <cmath>

namespace plok::editor {

using namespace look;

Toggle::Toggle(unsigned id, Ctx& ctx, const char* caption, std::function<bool()> enabledRule)
    : ParamControl(id, ctx, std::move(enabledRule)), caption_(caption ? caption : desc().name) {}

bool Toggle::isOn() const {
    return std::lround(value()) != 0;
}

void Toggle::draw(ui::Canvas& canvas) {
    const float g = unit();
    const bool on = isOn();
    const bool active = isEnabled();

    canvas.setColor(!active ? kMuted : on ? kYellow : hovered() ? kTeal : kRule);
    canvas.roundedRectangleBorder(0.0f, 0.0f, width(), height(), height() / 2.0f,
                                  on ? 1.6f * g : 1.2f * g);
    canvas.setColor(!active ? kMuted : on ? kYellow : kDim);
    canvas.text(caption_, displayFont(12.0f * g), ui::Justification::Centre, 0.0f, 0.0f, width(),
                height());
}

void Toggle::flip() {
    setValue(isOn() ? 0.0 : 1.0);
    redraw();
}

void Toggle::mouseDown(const ui::MouseEvent&) {
    flip();
}

bool Toggle::keyDown(const ui::KeyEvent& event) {
    if (hasFocus() && !event.control && event.activates()) {
        flip();
        return true;
    }
    return ParamControl::keyDown(event);
}

ui::FocusOutline Toggle::focusOutline(int) const {
    return {localBounds(), height() / 2.0f};
}

} // namespace plok::editor
