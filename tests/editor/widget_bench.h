// What a widget test stands on: a parameter store, a playback view and a context whose send
// applies each value at once with the plug-in's apply rule (as the plug-in does before send
// returns) and records every message.
#pragma once

#include "bridge/gui_event.h"
#include "bridge/view.h"
#include "editor/ctx.h"
#include "engine/params.h"
#include "ui/frame.h"
#include "ui/image.h"

#include <cstdint>
#include <vector>

namespace plok::editor {

struct WidgetBench {
    Params params;
    View view;
    CustomRudiments customs;
    PresetKey preset;
    std::vector<GuiEvent> sent;
    Ctx ctx{params,
            view,
            customs,
            preset,
            [this](const GuiEvent& event) {
                if (event.kind == GuiEvent::kValue) applyParam(params, event.id, event.value);
                sent.push_back(event);
            },
            [this](std::uint32_t param, const CustomRudiment& custom) {
                customOf(customs, param) = custom;
            },
            [this](const PresetKey& key) { preset = key; }};

    void setValue(std::uint32_t id, double value) { applyParam(params, id, value); }
    double value(std::uint32_t id) const { return params.get(id); }
    // Gives the card of param an own rudiment, as the plug-in holds it.
    void setCustom(std::uint32_t param, const char* text, std::int32_t perBeat = 4) {
        ParseError error;
        makeCustom(text, perBeat, customOf(customs, param), error);
    }

    // The transport running at a position in loop 0.
    void play(double position, std::int64_t loop = 0) {
        view.running = true;
        view.position = position;
        view.loop = loop;
    }

    // The messages of one kind for one parameter.
    int count(GuiEvent::Kind kind, std::uint32_t id) const {
        int n = 0;
        for (const GuiEvent& event : sent)
            n += event.kind == kind && event.id == id;
        return n;
    }
};

// A root frame whose window only counts the repaints its frames ask for.
class CountingRoot : public ui::Frame, private ui::FrameHost {
  public:
    CountingRoot() { setHost(this); }
    int repaints = 0;

  private:
    void invalidate(ui::Rect) override { ++repaints; }
    void frameLeaving(ui::Frame&) override {}
};

inline ui::MouseEvent at(float x, float y, int clicks = 1) {
    ui::MouseEvent event;
    event.position = {x, y};
    event.windowPosition = {x, y};
    event.repeatClickCount = clicks;
    return event;
}

} // namespace plok::editor
