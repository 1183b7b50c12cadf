/*
 * Draws and drives a horizontal slider whose track starts 8 units in from each side. A press opens
 * one gesture that lasts until release: mouseDown sets either the default, on a double click, or
 * the value under the pointer. mouseDrag follows the pointer unless resetting_ is set, and mouseUp
 * clears that flag and closes the gesture.
 */
#include "editor/controls/slider.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "ui/canvas.h"

#include <algorithm>

namespace plok::editor {

using namespace look;

Slider::Slider(unsigned id, Ctx& ctx) : ParamControl(id, ctx) {}

double Slider::valueUnder(float x) const {
    const float a = unit();
    const float track = width() - 16.0f * a;
    // E.g. width 216 at unit 1 gives a 200-unit track; x = 108 maps to (108 - 8) / 200 = 0.5, and
    // x past either end clamps to 0 or 1.
    return valueAt(std::clamp((x - 8.0f * a) / track, 0.0f, 1.0f));
}

void Slider::draw(ui::Canvas& canvas) {
    const float a = unit();
    const float track = width() - 16.0f * a;
    const float norm = float(normalisedValue());

    canvas.setColor(kDim);
    canvas.text(desc().name, displayFont(11.5f * a), ui::Justification::Left, 2.0f * a, 0.0f,
                width(), 14.0f * a);
    canvas.setColor(kInk);
    canvas.text(valueText(), monoFont(11.5f * a), ui::Justification::Right, 0.0f, 0.0f,
                width() - 2.0f * a, 14.0f * a);

    canvas.setColor(kTrack);
    canvas.roundedRectangle(8.0f * a, 26.5f * a, track, 3.0f * a, 1.5f * a);
    canvas.setColor(kInk);
    // The filled part never gets shorter than 3 units, so a stub still shows at the minimum.
    canvas.roundedRectangle(8.0f * a, 26.5f * a, std::max(track * norm, 3.0f * a), 3.0f * a,
                            1.5f * a);
    const float radius = (hovered() ? 7.0f : 6.0f) * a;
    // 28 units is the track's centre line (26.5 plus half its 3-unit height); the handle grows by
    // one unit while hovered.
    canvas.circle(8.0f * a + track * norm - radius, 28.0f * a - radius, 2.0f * radius);
}

ui::FocusOutline Slider::focusOutline(int) const {
    return {localBounds(), 6.0f * unit()};
}

void Slider::mouseDown(const ui::MouseEvent& event) {
    resetting_ = event.repeatClickCount >= 2;
    beginGesture();
    setValue(resetting_ ? defaultValue() : valueUnder(event.position.x));
    redraw();
}

void Slider::mouseDrag(const ui::MouseEvent& event) {
    const double next = valueUnder(event.position.x);
    // Skipping an unchanged value avoids sending repeated sets during small pointer jitter.
    if (resetting_ || next == value()) return;
    setValue(next);
    redraw();
}

void Slider::mouseUp(const ui::MouseEvent&) {
    resetting_ = false;
    endGesture();
}

} // namespace plok::editor
