#include "editor/controls/slider.h"

#include "editor/controls/param_value.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/utf32.h"
#include "ui/canvas.h"

#include <algorithm>

namespace plok::editor {

using namespace look;

Slider::Slider(unsigned id, Ctx& ctx) : id_(id), desc_(kParamDescs[id]), ctx_(ctx) {}

double Slider::valueAt(float x) const {
    const float a = unit();
    const float track = width() - 16.0f * a;
    return denormalised(desc_, std::clamp((x - 8.0f * a) / track, 0.0f, 1.0f));
}

void Slider::draw(ui::Canvas& canvas) {
    const float a = unit();
    const float track = width() - 16.0f * a;
    const double value = ctx_.value(id_);
    const float norm = float(normalised(desc_, value));

    canvas.setColor(kDim);
    canvas.text(u32(desc_.name), displayFont(11.5f * a), ui::Justification::Left, 2.0f * a, 0.0f,
                width(), 14.0f * a);
    canvas.setColor(kInk);
    canvas.text(u32(valueText(id_, value)), monoFont(11.5f * a), ui::Justification::Right, 0.0f,
                0.0f, width() - 2.0f * a, 14.0f * a);

    canvas.setColor(kTrack);
    canvas.roundedRectangle(8.0f * a, 26.5f * a, track, 3.0f * a, 1.5f * a);
    canvas.setColor(kInk);
    canvas.roundedRectangle(8.0f * a, 26.5f * a, std::max(track * norm, 3.0f * a), 3.0f * a,
                            1.5f * a);
    const float radius = (hover_ ? 7.0f : 6.0f) * a;
    canvas.circle(8.0f * a + track * norm - radius, 28.0f * a - radius, 2.0f * radius);
}

void Slider::mouseEnter(const ui::MouseEvent&) {
    hover_ = true;
    redraw();
}

void Slider::mouseExit(const ui::MouseEvent&) {
    hover_ = false;
    redraw();
}

void Slider::mouseDown(const ui::MouseEvent& event) {
    resetting_ = event.repeatClickCount >= 2;
    ctx_.begin(id_);
    ctx_.set(id_, resetting_ ? desc_.defaultValue : valueAt(event.position.x));
    redraw();
}

void Slider::mouseDrag(const ui::MouseEvent& event) {
    const double value = valueAt(event.position.x);
    if (resetting_ || value == ctx_.value(id_)) return;
    ctx_.set(id_, value);
    redraw();
}

void Slider::mouseUp(const ui::MouseEvent&) {
    resetting_ = false;
    ctx_.end(id_);
}

} // namespace plok::editor
