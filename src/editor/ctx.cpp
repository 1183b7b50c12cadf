#include "editor/ctx.h"

#include <cstring>

namespace plok::editor {
namespace {

// Two own rudiments play alike when both are off, or both play the same text on the same grid.
bool sameCustom(const CustomRudiment& a, const CustomRudiment& b) {
    if (a.active != b.active) return false;
    return !a.active ||
           (std::strcmp(a.text, b.text) == 0 && a.pattern.perBeat == b.pattern.perBeat);
}

} // namespace

bool Ctx::holds(const Preset& held) const {
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        if (!isSetupParam(id) && value(id) != held.values[id]) return false;
    return sameCustom(customs.a, held.customs.a) && sameCustom(customs.b, held.customs.b);
}

void Ctx::load(const Preset& held, const PresetKey& key) const {
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        if (!isSetupParam(id) && value(id) != held.values[id]) change(id, held.values[id]);
    for (const std::uint32_t card : {kParamRudimentA, kParamRudimentB})
        if (!sameCustom(custom(card), customOf(held.customs, card)))
            setCustom(card, customOf(held.customs, card));
    if (setPreset) setPreset(key);
}

} // namespace plok::editor
