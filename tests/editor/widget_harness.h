// A context for one widget under test: a parameter store of its own, a playback view, own
// rudiments and a preset key, and a send that applies every value as the plug-in does (before it
// returns) and records it.
#pragma once

#include "editor/ctx.h"
#include "ui/mouse_event.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace plok::test {

struct WidgetHarness {
    Params params;
    View view;
    CustomRudiments customs;
    PresetKey preset;
    std::vector<GuiEvent> sent;
    std::vector<std::string> warnings; // told to the host's log
    editor::Ctx ctx{params,
                    view,
                    customs,
                    preset,
                    [this](const GuiEvent& event) {
                        if (event.kind == GuiEvent::kValue)
                            applyParam(params, event.id, event.value);
                        sent.push_back(event);
                    },
                    [this](std::uint32_t param, const CustomRudiment& custom) {
                        customOf(customs, param) = custom;
                    },
                    [this](const PresetKey& key) { preset = key; },
                    [this](const std::string& warning) { warnings.push_back(warning); }};

    // The ids of the values sent, in order.
    std::vector<std::uint32_t> valueIds() const {
        std::vector<std::uint32_t> ids;
        for (const GuiEvent& e : sent)
            if (e.kind == GuiEvent::kValue) ids.push_back(e.id);
        return ids;
    }
};

// A mouse event for a widget at the window's origin.
inline ui::MouseEvent at(float x, float y) {
    ui::MouseEvent event;
    event.position = {x, y};
    event.windowPosition = {x, y};
    return event;
}

// Whether a pixel is the colour, give or take the blending of anti-aliased edges.
inline bool isColor(std::uint32_t pixel, std::uint32_t color) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(color >> shift & 0xFF)) > 24) return false;
    return true;
}

} // namespace plok::test
