/*
 * Draws and drives a row of pills for a stepped parameter, item i standing for min + i. indexAt
 * maps a pointer x to a pill and serves both mouseDown, which sets the value, and mouseMove, which
 * tracks hover_. showHover is the one place that changes hover_, calls onHover and redraws, so the
 * callback fires only on a real change. Space and Enter are swallowed; every other key falls
 * through to the shared stepping rules.
 */
#include "editor/controls/segmented.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/text_fit.h"
#include "ui/canvas.h"

#include <cmath>

namespace plok::editor {

using namespace look;

Segmented::Segmented(unsigned id, Ctx& ctx, std::vector<std::string> labels, bool filledStyle)
    : ParamControl(id, ctx), items(std::move(labels)), filled(filledStyle) {}

float Segmented::segmentWidth() const {
    const float n = float(items.size());
    // n pills share the width with n - 1 gaps; e.g. width 200, three items, unit 1 (gap 5) gives
    // (200 - 10) / 3 = 63.33 per pill. Callers skip an empty row, so n is never zero here.
    return (width() - (n - 1.0f) * gap()) / n;
}

int Segmented::indexAt(float x) const {
    if (x < 0.0f || items.empty()) return -1;
    // The period is one pill plus one gap, so a gap counts with the pill on its left; with pills
    // of 63.33 and a gap of 5, x = 66 gives floor(66 / 68.33) = 0.
    const int i = int(std::floor(x / (segmentWidth() + gap())));
    return i < int(items.size()) ? i : -1;
}

void Segmented::draw(ui::Canvas& canvas) {
    if (items.empty()) return;
    const float b = unit();
    const float segment = segmentWidth();
    const float radius = height() / 2.0f;
    // The selected index is counted from min; a value outside the items matches no pill and none
    // is highlighted.
    const long selected = std::lround(value() - desc().min);
    const ui::Font font = monoFont(10.5f * b);

    for (int i = 0; i < int(items.size()); ++i) {
        const float x = float(i) * (segment + gap());
        std::uint32_t labelColour = kYellow;
        if (i == selected && filled) {
            canvas.setColor(kYellow);
            canvas.roundedRectangle(x, 0.0f, segment, height(), radius);
            labelColour = kOnAccent;
        } else if (i == selected) {
            canvas.setColor(kYellow);
            canvas.roundedRectangleBorder(x, 0.0f, segment, height(), radius, 1.6f * b);
        } else {
            canvas.setColor(i == hover_ ? kTeal : kRule);
            canvas.roundedRectangleBorder(x, 0.0f, segment, height(), radius, 1.2f * b);
            labelColour = i == hover_ ? kInk : kDim;
        }
        canvas.setColor(labelColour);
        // The label is shortened to fit within the pill, leaving 4 units of padding on each side.
        canvas.text(fit(items[i], font, segment - 8.0f * b), font, ui::Justification::Centre, x,
                    0.0f, segment, height());
    }
}

void Segmented::showHover(int index) {
    if (index == hover_) return;
    hover_ = index;
    if (onHover) onHover(index);
    redraw();
}

void Segmented::mouseMove(const ui::MouseEvent& event) {
    showHover(indexAt(event.position.x));
}

// The segment under the pointer follows its moves; only the leaving is left to show here.
void Segmented::hoverChanged() {
    if (!hovered()) showHover(-1);
}

// Space and Enter press the selected pill, which stays selected: taken, so that they do not
// reach the host.
bool Segmented::keyDown(const ui::KeyEvent& event) {
    if (hasFocus() && !event.control && event.activates()) return true;
    return ParamControl::keyDown(event);
}

ui::FocusOutline Segmented::focusOutline(int) const {
    return {localBounds(), height() / 2.0f};
}

void Segmented::mouseDown(const ui::MouseEvent& event) {
    const int i = indexAt(event.position.x);
    if (i < 0) return;
    // No gesture is open here, so the click is sent as a whole change of its own.
    setValue(desc().min + i);
    redraw();
}

} // namespace plok::editor
