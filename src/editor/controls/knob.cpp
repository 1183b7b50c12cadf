#include "editor/controls/knob.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plok::editor {
namespace {

using namespace look;

constexpr int kArcSegments = 48;
constexpr float kArcStart = 135.0f; // degrees clockwise from the positive x axis, y down
constexpr float kArcSweep = 270.0f;

// Upward pointer travel, in logical pixels at a display scale of 1, that sweeps the whole range.
constexpr float kDragTravel = 260.0f;
constexpr float kFineDragTravel = 1800.0f;
constexpr double kWheelNotch = 0.02; // of the range

ui::Point onCircle(ui::Point centre, float radius, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}

} // namespace

Knob::Knob(unsigned id, Ctx& ctx) : ParamControl(id, ctx) {}

void Knob::draw(ui::Canvas& canvas) {
    const float k = unit();
    const ui::Point centre{width() / 2.0f, height() / 2.0f};
    const bool on = isEnabled();
    const float norm = float(normalisedValue());
    const std::uint32_t ink = on ? kInk : kMuted;

    const std::string caption = label ? label() : desc().name;
    const ui::Font captionFont = displayFont(11.5f * k);
    canvas.setColor(on ? kDim : kMuted);
    canvas.text(caption, captionFont, ui::Justification::Centre, 0.0f, 0.0f, width(), 14.0f * k);
    if (mark >= 0) {
        const float captionLeft = width() / 2.0f - captionFont.nativeStringWidth(caption) / 2.0f;
        drawMark(canvas, captionLeft - 10.0f * k, 7.0f * k, k);
    }

    const float body = 36.0f * k;
    canvas.setColor(on ? kKnobBody : kKnobBodyDisabled);
    canvas.circle(centre.x - body / 2.0f, centre.y - body / 2.0f, body);
    if (on) {
        canvas.setColor(hovered() || inGesture() ? kRule : kKnobRing);
        canvas.circleBorder(centre.x - body / 2.0f, centre.y - body / 2.0f, body, k);
    }

    const float radius = 22.0f * k;
    const float segmentSweep = kArcSweep / kArcSegments;
    const int lit = std::max(1, int(std::lround(norm * kArcSegments)));
    for (int i = 0; i < kArcSegments; ++i) {
        const ui::Point from = onCircle(centre, radius, kArcStart + i * segmentSweep);
        const ui::Point to = onCircle(centre, radius, kArcStart + (i + 1) * segmentSweep);
        canvas.setColor(kTrack);
        canvas.segment(from.x, from.y, to.x, to.y, 1.6f * k, true);
    }
    canvas.setColor(ink);
    for (int i = 0; i < lit; ++i) {
        const ui::Point from = onCircle(centre, radius, kArcStart + i * segmentSweep);
        const ui::Point to = onCircle(centre, radius, kArcStart + (i + 1) * segmentSweep);
        canvas.segment(from.x, from.y, to.x, to.y, 1.6f * k, true);
    }

    const float angle = kArcStart + norm * kArcSweep;
    const ui::Point inner = onCircle(centre, 4.5f * k, angle);
    const ui::Point outer = onCircle(centre, 15.0f * k, angle);
    canvas.segment(inner.x, inner.y, outer.x, outer.y, 1.7f * k, true);

    canvas.text(valueText(), monoFont(11.5f * k), ui::Justification::Centre, 0.0f,
                height() - 16.0f * k, width(), 14.0f * k);
}

// The glyph of a stroke kind, as the pattern view draws it, centred at (x, y).
void Knob::drawMark(ui::Canvas& canvas, float x, float y, float k) const {
    auto dot = [&](float diameter, std::uint32_t colour) {
        canvas.setColor(colour);
        canvas.circle(x - diameter / 2.0f, y - diameter / 2.0f, diameter);
    };
    switch (mark) {
    case kGhostMark: {
        const float diameter = 6.8f * k;
        canvas.setColor(kInk);
        canvas.circleBorder(x - diameter / 2.0f, y - diameter / 2.0f, diameter, 1.2f * k);
        break;
    }
    case kTapMark:
        dot(6.4f * k, kInk);
        break;
    case kAccentMark:
        dot(9.2f * k, kInk);
        break;
    case kGraceMark:
        dot(4.8f * k, kTeal);
        break;
    default:
        break;
    }
}

// Round, around the arc (its radius and half its stroke).
ui::FocusOutline Knob::focusOutline(int) const {
    const float radius = 23.0f * unit();
    return {{width() / 2.0f - radius, height() / 2.0f - radius, 2.0f * radius, 2.0f * radius},
            radius};
}

void Knob::mouseDown(const ui::MouseEvent& event) {
    beginGesture();
    if (event.repeatClickCount >= 2) setValue(defaultValue());
    dragNorm_ = normalisedValue();
    lastY_ = event.position.y;
    redraw();
}

void Knob::mouseDrag(const ui::MouseEvent& event) {
    if (!inGesture()) return;
    const double travel = double(event.shift ? kFineDragTravel : kDragTravel) * displayScale();
    dragNorm_ = std::clamp(dragNorm_ + (lastY_ - event.position.y) / travel, 0.0, 1.0);
    lastY_ = event.position.y;
    const double next = valueAt(dragNorm_);
    if (next == value()) return;
    setValue(next);
    redraw();
}

void Knob::mouseUp(const ui::MouseEvent&) {
    if (!inGesture()) return;
    endGesture();
    redraw();
}

void Knob::mouseWheel(const ui::MouseEvent& event) {
    if (event.wheelDeltaY == 0.0f) return;
    const double current = value();
    double next =
        valueAt(std::clamp(normalisedValue() + event.wheelDeltaY * kWheelNotch, 0.0, 1.0));
    // On a stepped parameter with a small range 2 % rounds back to the same step.
    if (desc().stepped && next == current)
        next =
            std::clamp(current + (event.wheelDeltaY > 0.0f ? 1.0 : -1.0), desc().min, desc().max);
    setValue(next);
    redraw();
}

} // namespace plok::editor
