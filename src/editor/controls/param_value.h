// What the controls share about their parameter: where its value sits in its range, the text
// it is shown with, and the enable rule the face may give.
//
// Main thread only (value texts are not for the audio thread).
#pragma once

#include "engine/params.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace plok::editor {

// The value's place in [min, max] as 0..1, the value clamped first.
inline double normalised(const ParamDesc& desc, double value) {
    const double clamped = std::clamp(value, desc.min, desc.max);
    return (clamped - desc.min) / (desc.max - desc.min);
}

// The plain value at a place 0..1 of the range, a whole number for a stepped parameter.
inline double denormalised(const ParamDesc& desc, double norm) {
    const double value = desc.min + norm * (desc.max - desc.min);
    return desc.stepped ? nearest(value) : value;
}

inline std::string valueText(std::uint32_t id, double value) {
    char text[64];
    return Params::valueToText(id, value, text, sizeof text) ? text : "";
}

// An empty rule means always enabled.
inline bool isEnabled(const std::function<bool()>& enabled) {
    return !enabled || enabled();
}

} // namespace plok::editor
