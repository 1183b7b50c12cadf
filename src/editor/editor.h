// The editor window: a kit window whose one child is the face, made by createEditor for the
// plug-in (which shows it in the host's window) and for the tools.
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "editor/face.h"
#include "ui/window.h"

#include <memory>

namespace plok {

namespace editor {

class EditorWindow : public ui::Window {
  public:
    explicit EditorWindow(Ctx ctx);

    Face& face() { return face_; }
    void resized() override;

  private:
    Face face_;
};

} // namespace editor

// The editor at 1000 x 680 logical pixels, titled "PLOK", not shown yet. ctx's send and
// setCustom receive every change the user makes; they are called on the main thread and must
// apply the change before they return.
std::unique_ptr<editor::EditorWindow> createEditor(editor::Ctx ctx);

} // namespace plok
