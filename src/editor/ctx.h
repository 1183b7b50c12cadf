// What every editor widget holds by reference: the values it shows, the playback view, and the
// one way it changes anything, a message to the plug-in.
//
// Main thread only. The store and the view are written by other threads; the editor only reads
// them (without a lock) and sends every change through send.
#pragma once

#include "bridge/gui_event.h"
#include "bridge/view.h"
#include "engine/params.h"

#include <cstdint>
#include <functional>

namespace plok::editor {

struct Ctx {
    const Params& params;
    const View& view;
    std::function<void(const GuiEvent&)> send;

    double value(std::uint32_t id) const { return params.get(id); }

    // A drag: begin once, any number of values, end once.
    void begin(std::uint32_t id) const { send({GuiEvent::kBegin, id, 0.0}); }
    void set(std::uint32_t id, double v) const { send({GuiEvent::kValue, id, v}); }
    void end(std::uint32_t id) const { send({GuiEvent::kEnd, id, 0.0}); }
    // A click, a wheel step or a reset: the whole gesture at once.
    void change(std::uint32_t id, double v) const {
        begin(id);
        set(id, v);
        end(id);
    }
};

} // namespace plok::editor
