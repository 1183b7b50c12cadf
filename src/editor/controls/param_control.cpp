/*
 * Implements the shared parameter-control base: mapping between plain values and their 0..1 place
 * in the range, the value text, the stepping keys, and the gesture bracket. keyDown asks
 * keyedValue for a target, then setValue sends it through the context, as set while a gesture is
 * open and as change outside one. beginGesture and endGesture guard on inGesture_, so each begin
 * is paired with one end, and the destructor closes any gesture still open.
 */
#include "editor/controls/param_control.h"

#include <algorithm>
#include <cmath>

namespace plok::editor {

// desc_ refers to the entry kParamDescs[id], so id must be a valid index into that table.
ParamControl::ParamControl(std::uint32_t id, Ctx& ctx, std::function<bool()> enabledRule)
    : enabled(std::move(enabledRule)), id_(id), desc_(kParamDescs[id]), ctx_(ctx) {}

ParamControl::~ParamControl() {
    endGesture();
}

double ParamControl::normalisedValue() const {
    // Clamping first keeps the result within 0..1 even if the stored value strays outside the
    // range; e.g. min 20, max 20000, value 10010 gives 9990 / 19980 = 0.5.
    const double clamped = std::clamp(value(), desc_.min, desc_.max);
    return (clamped - desc_.min) / (desc_.max - desc_.min);
}

double ParamControl::valueAt(double norm) const {
    const double plain = desc_.min + norm * (desc_.max - desc_.min);
    // Only a stepped parameter's value goes through nearest; a continuous one keeps the exact
    // linear position.
    return desc_.stepped ? nearest(plain) : plain;
}

std::string ParamControl::valueText() const {
    char text[64];
    // A failed conversion yields an empty string rather than a partly written buffer.
    return Params::valueToText(id_, value(), text, sizeof text) ? text : "";
}

std::optional<double> ParamControl::keyedValue(const ui::KeyEvent& event) const {
    int direction = 0;
    bool page = false;
    switch (event.key) {
    case ui::Key::kLeft:
    case ui::Key::kDown:
        direction = -1;
        break;
    case ui::Key::kRight:
    case ui::Key::kUp:
        direction = 1;
        break;
    case ui::Key::kPageDown:
        direction = -1;
        page = true;
        break;
    case ui::Key::kPageUp:
        direction = 1;
        page = true;
        break;
    case ui::Key::kHome:
        return desc_.min;
    case ui::Key::kEnd:
        return desc_.max;
    case ui::Key::kDelete:
    case ui::Key::kBackspace:
        return desc_.defaultValue;
    default:
        return std::nullopt;
    }
    const double range = desc_.max - desc_.min;
    if (desc_.stepped) {
        // std::max keeps a page at least one step on a small range, e.g. 0..3, where a tenth of
        // the range is only 0.3.
        const double step = page ? std::max(1.0, nearest(range / 10.0)) : 1.0;
        return std::clamp(nearest(value()) + direction * step, desc_.min, desc_.max);
    }
    // Whole thousandths of the range, so that three steps up from 0 % are exactly 3 %.
    const double thousandths = page ? 100.0 : event.shift ? 1.0 : 10.0;
    // Snapping the current place to whole thousandths first keeps every key press on the grid;
    // e.g. normalised 0.0234 gives 23, Right adds 10 to make 33, and the value becomes min + range
    // * 0.033.
    const double at = std::round(normalisedValue() * 1000.0);
    const double next = std::clamp(at + direction * thousandths, 0.0, 1000.0);
    return desc_.min + range * next / 1000.0;
}

bool ParamControl::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus() || event.control) return false;
    const std::optional<double> next = keyedValue(event);
    if (!next) return false;
    // At an end, the clamped target equals the current value, so nothing is sent, yet the key is
    // still reported as taken.
    if (*next != value()) {
        setValue(*next);
        redraw();
    }
    return true;
}

std::string ParamControl::keyHint() const {
    return desc_.stepped ? "\u2190/\u2192 STEP   PG UP/DN 10 %   HOME/END ENDS   DEL DEFAULT"
                         : "\u2190/\u2192 STEP   SHIFT FINE   PG UP/DN 10 %   DEL DEFAULT";
}

void ParamControl::beginGesture() {
    // A second begin within an open gesture is ignored, so the host sees only one begin.
    if (inGesture_) return;
    inGesture_ = true;
    ctx_.begin(id_);
}

void ParamControl::setValue(double value) {
    // Inside a gesture the value joins that gesture; outside one it goes through change instead.
    if (inGesture_)
        ctx_.set(id_, value);
    else
        ctx_.change(id_, value);
}

void ParamControl::endGesture() {
    // Without an open gesture there is nothing to end, so the destructor's call is harmless after
    // a normal mouseUp.
    if (!inGesture_) return;
    inGesture_ = false;
    ctx_.end(id_);
}

} // namespace plok::editor
