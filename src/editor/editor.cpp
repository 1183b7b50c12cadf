#include "editor/editor.h"

#include <utility>

namespace plok {
namespace editor {

Window::Window(Ctx ctx) : face_(std::move(ctx)) {
    addChild(&face_);
}

void Window::resized() {
    face_.setBounds(0.0f, 0.0f, width(), height());
}

} // namespace editor

std::unique_ptr<editor::Window> createEditor(editor::Ctx ctx) {
    auto window = std::make_unique<editor::Window>(std::move(ctx));
    window->setWindowDimensions(1000, 680);
    window->setTitle("PLOK");
    return window;
}

} // namespace plok
