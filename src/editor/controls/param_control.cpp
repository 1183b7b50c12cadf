#include "editor/controls/param_control.h"

#include <algorithm>

namespace plok::editor {

ParamControl::ParamControl(std::uint32_t id, Ctx& ctx, std::function<bool()> enabledRule)
    : enabled(std::move(enabledRule)), id_(id), desc_(kParamDescs[id]), ctx_(ctx) {}

ParamControl::~ParamControl() {
    endGesture();
}

double ParamControl::normalisedValue() const {
    const double clamped = std::clamp(value(), desc_.min, desc_.max);
    return (clamped - desc_.min) / (desc_.max - desc_.min);
}

double ParamControl::valueAt(double norm) const {
    const double plain = desc_.min + norm * (desc_.max - desc_.min);
    return desc_.stepped ? nearest(plain) : plain;
}

std::string ParamControl::valueText() const {
    char text[64];
    return Params::valueToText(id_, value(), text, sizeof text) ? text : "";
}

void ParamControl::beginGesture() {
    if (inGesture_) return;
    inGesture_ = true;
    ctx_.begin(id_);
}

void ParamControl::setValue(double value) {
    if (inGesture_)
        ctx_.set(id_, value);
    else
        ctx_.change(id_, value);
}

void ParamControl::endGesture() {
    if (!inGesture_) return;
    inGesture_ = false;
    ctx_.end(id_);
}

} // namespace plok::editor
