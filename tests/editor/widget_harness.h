// A context for one widget under test: a parameter store of its own, a playback view, and a
// send that applies every value as the plug-in does (before it returns) and records it.
#pragma once

#include "editor/ctx.h"
#include "ui/mouse_event.h"

#include <vector>

namespace plok::test {

struct WidgetHarness {
    Params params;
    View view;
    std::vector<GuiEvent> sent;
    editor::Ctx ctx{params, view, [this](const GuiEvent& event) {
                        if (event.kind == GuiEvent::kValue)
                            applyParam(params, event.id, event.value);
                        sent.push_back(event);
                    }};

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

} // namespace plok::test
