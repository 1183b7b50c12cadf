// The store, the playback view and a context that applies what the widgets send, for the
// benches that draw editor widgets on their own.
#pragma once

#include "bridge/view.h"
#include "editor/ctx.h"
#include "engine/params.h"

#include <cstdint>

namespace plok::bench {

struct Editor {
    Params params;
    View view;
    CustomRudiments customs;
    PresetKey preset;
    editor::Ctx ctx{params,
                    view,
                    customs,
                    preset,
                    [this](const GuiEvent& event) {
                        if (event.kind == GuiEvent::kValue)
                            applyParam(params, event.id, event.value);
                    },
                    [this](std::uint32_t param, const CustomRudiment& custom) {
                        customOf(customs, param) = custom;
                    },
                    [this](const PresetKey& key) { preset = key; }};

    void set(std::uint32_t id, double value) { applyParam(params, id, value); }
};

} // namespace plok::bench
