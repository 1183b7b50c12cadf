/*
 * Draws and drives a stepped field with a caption above and arrows at both ends. Arrow clicks and
 * wheel notches go through step, which wraps around at the ends and sends each move outside any
 * gesture. A press in the middle half instead opens a gesture, mouseDrag turns vertical travel
 * into steps that stop at the ends, and mouseUp closes it. lastY_ and accumulated_ carry the drag
 * between events and are reset on each press in the middle.
 */
#include "editor/controls/stepper.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "editor/look/text_fit.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace plok::editor {
namespace {

using namespace look;

constexpr float kStepTravel = 9.0f; // logical pixels of drag per step at a display scale of 1

} // namespace

Stepper::Stepper(unsigned id, Ctx& ctx, const char* caption, std::function<bool()> enabledRule)
    : ParamControl(id, ctx, std::move(enabledRule)), caption_(caption ? caption : desc().name) {}

void Stepper::step(int n) {
    // Wrapping checks one crossing only, which fits the ±1 calls here; e.g. on 0..3 at 3, +1 gives
    // 4, which wraps to 0.
    double next = nearest(value()) + n;
    if (next > desc().max) next = desc().min;
    if (next < desc().min) next = desc().max;
    setValue(next);
    redraw();
}

void Stepper::draw(ui::Canvas& canvas) {
    const float d = unit();
    const bool on = isEnabled();

    canvas.setColor(on ? kDim : kMuted);
    canvas.text(caption_, displayFont(11.5f * d), ui::Justification::Left, 2.0f * d, 0.0f, width(),
                14.0f * d);

    const float fieldY = 17.0f * d;
    const float fieldHeight = height() - fieldY;
    // A corner radius of half the height gives the field fully round ends.
    sunkenPanel(canvas, 0.0f, fieldY, width(), fieldHeight, fieldHeight / 2.0f, d);

    const float cy = fieldY + fieldHeight / 2.0f;
    const float tip = 9.0f * d;
    const float base = tip + 7.0f * d;
    const float half = 7.0f * d;
    canvas.setColor(!on ? kMuted : hovered() ? kTeal : kRule);
    canvas.triangle({tip, cy}, {base, cy - half}, {base, cy + half});
    canvas.triangle({width() - tip, cy}, {width() - base, cy - half}, {width() - base, cy + half});

    const ui::Font font = monoFont(12.0f * d);
    // 40 units of width are kept clear for the two arrows.
    const std::string text = fit(shownText ? shownText() : valueText(), font, width() - 40.0f * d);
    canvas.setColor(on ? kInk : kMuted);
    canvas.text(text, font, ui::Justification::Centre, 0.0f, fieldY, width(), fieldHeight);
}

// The field's pill, below the caption.
ui::FocusOutline Stepper::focusOutline(int) const {
    const float fieldY = 17.0f * unit();
    return {{0.0f, fieldY, width(), height() - fieldY}, (height() - fieldY) / 2.0f};
}

// The outer quarters are the arrows; the middle half drags, or resets on a double click.
void Stepper::mouseDown(const ui::MouseEvent& event) {
    const float x = event.position.x;
    const bool middle = x > 0.25f * width() && x < 0.75f * width();
    // Only a double click in the middle resets; a double click on an arrow simply steps a second
    // time.
    if (event.repeatClickCount >= 2 && middle) {
        setValue(defaultValue());
        redraw();
    } else if (x < 0.25f * width()) {
        step(-1);
    } else if (x > 0.75f * width()) {
        step(+1);
    } else {
        accumulated_ = 0.0f;
        lastY_ = event.position.y;
        beginGesture();
    }
}

void Stepper::mouseDrag(const ui::MouseEvent& event) {
    if (!inGesture()) return;
    // Dividing by the display scale makes kStepTravel a scale-1 distance; at scale 2 a step takes
    // 18 pixels of y travel. Upward movement counts as positive.
    accumulated_ += (lastY_ - event.position.y) / displayScale();
    lastY_ = event.position.y;
    // A fast move can make several steps in one event; e.g. 20 units up at scale 1 gives two steps
    // with 2 left over. Steps stop at the ends, and travel beyond an end is still used up.
    while (std::abs(accumulated_) >= kStepTravel) {
        const float direction = accumulated_ > 0.0f ? 1.0f : -1.0f;
        accumulated_ -= kStepTravel * direction;
        const double current = nearest(value());
        const double next = std::clamp(current + direction, desc().min, desc().max);
        if (next != current) setValue(next);
    }
    redraw();
}

void Stepper::mouseUp(const ui::MouseEvent&) {
    endGesture();
}

void Stepper::mouseWheel(const ui::MouseEvent& event) {
    // Each wheel event moves one step whatever the size of its delta; a zero delta does nothing.
    if (event.wheelDeltaY > 0.0f) step(+1);
    if (event.wheelDeltaY < 0.0f) step(-1);
}

} // namespace plok::editor
