#include "editor/ctx.h"

namespace plok::editor {

bool Ctx::holds(const Preset& held) const {
    return presetHolds(held, params, customs);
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
