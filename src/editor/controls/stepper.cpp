#include "editor/controls/stepper.h"

#include "editor/controls/param_value.h"
#include "editor/look/faces.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/text_fit.h"
#include "editor/utf32.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace plok::editor {
namespace {

using namespace look;

constexpr float kStepTravel = 9.0f; // logical pixels of drag per step at a display scale of 1

} // namespace

Stepper::Stepper(unsigned id, Ctx& ctx, const char* caption, std::function<bool()> enabled)
    : id_(id), desc_(kParamDescs[id]), ctx_(ctx), caption_(caption ? caption : desc_.name),
      enabled_(std::move(enabled)) {}

void Stepper::step(int n) {
    double next = nearest(ctx_.value(id_)) + n;
    if (next > desc_.max) next = desc_.min;
    if (next < desc_.min) next = desc_.max;
    ctx_.change(id_, next);
    redraw();
}

void Stepper::draw(ui::Canvas& canvas) {
    const float d = height() / 46.0f;
    const bool on = isEnabled(enabled_);

    canvas.setColor(on ? kDim : kMuted);
    canvas.text(u32(caption_), displayFont(11.5f * d), ui::Justification::Left, 2.0f * d, 0.0f,
                width(), 14.0f * d);

    const float fieldY = 17.0f * d;
    const float fieldHeight = height() - fieldY;
    insetFace(canvas, 0.0f, fieldY, width(), fieldHeight, fieldHeight / 2.0f, d);

    const float cy = fieldY + fieldHeight / 2.0f;
    const float tip = 9.0f * d;
    const float base = tip + 7.0f * d;
    const float half = 7.0f * d;
    canvas.setColor(!on ? kMuted : hover_ ? kTeal : kRule);
    canvas.triangle({tip, cy}, {base, cy - half}, {base, cy + half});
    canvas.triangle({width() - tip, cy}, {width() - base, cy - half}, {width() - base, cy + half});

    const ui::Font font = monoFont(12.0f * d);
    const std::string text = fit(valueText(id_, ctx_.value(id_)), font, width() - 40.0f * d);
    canvas.setColor(on ? kInk : kMuted);
    canvas.text(u32(text), font, ui::Justification::Centre, 0.0f, fieldY, width(), fieldHeight);
}

void Stepper::mouseEnter(const ui::MouseEvent&) {
    hover_ = true;
    redraw();
}

void Stepper::mouseExit(const ui::MouseEvent&) {
    hover_ = false;
    redraw();
}

// The outer quarters are the arrows; the middle half drags, or resets on a double click.
void Stepper::mouseDown(const ui::MouseEvent& event) {
    const float x = event.position.x;
    const bool middle = x > 0.25f * width() && x < 0.75f * width();
    if (event.repeatClickCount >= 2 && middle) {
        ctx_.change(id_, desc_.defaultValue);
        redraw();
    } else if (x < 0.25f * width()) {
        step(-1);
    } else if (x > 0.75f * width()) {
        step(+1);
    } else {
        dragging_ = true;
        accumulated_ = 0.0f;
        lastY_ = event.position.y;
        ctx_.begin(id_);
    }
}

void Stepper::mouseDrag(const ui::MouseEvent& event) {
    if (!dragging_) return;
    accumulated_ += (lastY_ - event.position.y) / displayScale();
    lastY_ = event.position.y;
    while (std::abs(accumulated_) >= kStepTravel) {
        const float direction = accumulated_ > 0.0f ? 1.0f : -1.0f;
        accumulated_ -= kStepTravel * direction;
        const double current = nearest(ctx_.value(id_));
        const double next = std::clamp(current + direction, desc_.min, desc_.max);
        if (next != current) ctx_.set(id_, next);
    }
    redraw();
}

void Stepper::mouseUp(const ui::MouseEvent&) {
    if (dragging_) ctx_.end(id_);
    dragging_ = false;
}

void Stepper::mouseWheel(const ui::MouseEvent& event) {
    if (event.wheelDeltaY > 0.0f) step(+1);
    if (event.wheelDeltaY < 0.0f) step(-1);
}

} // namespace plok::editor
