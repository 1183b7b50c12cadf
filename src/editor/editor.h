// The editor window: a kit window whose one child is the face, made by createEditor for the
// plug-in (which shows it in the host's window) and for the tools.
//
// Main thread only.
#pragma once

#include "bridge/gui_event.h"
#include "bridge/view.h"
#include "editor/face.h"
#include "engine/params.h"
#include "ui/window.h"

#include <functional>
#include <memory>

namespace plok {

namespace editor {

class Window : public ui::Window {
  public:
    Window(const Params& params, const View& view, std::function<void(const GuiEvent&)> send);

    Face& face() { return face_; }
    void resized() override;

  private:
    Face face_;
};

} // namespace editor

// The editor at 1000 x 680 logical pixels, titled "PLOK", not shown yet. send receives every
// change the user makes; it is called on the main thread and must apply the value before it
// returns.
std::unique_ptr<editor::Window> createEditor(const Params& params, const View& view,
                                             std::function<void(const GuiEvent&)> send);

} // namespace plok
