#include "editor/editor.h"

#include <utility>

namespace plok {
namespace editor {

EditorWindow::EditorWindow(Ctx ctx) : face_(std::move(ctx)) {
    addChild(&face_);
}

void EditorWindow::resized() {
    face_.setBounds(0.0f, 0.0f, width(), height());
}

} // namespace editor

std::unique_ptr<editor::EditorWindow> createEditor(editor::Ctx ctx) {
    auto window = std::make_unique<editor::EditorWindow>(std::move(ctx));
    window->setWindowDimensions(1000, 680);
    window->setTitle("PLOK");
    return window;
}

} // namespace plok
