#include "editor/editor.h"

#include <utility>

namespace plok {
namespace editor {

Window::Window(const Params& params, const View& view, std::function<void(const GuiEvent&)> send)
    : face_(Ctx{params, view, std::move(send)}) {
    addChild(&face_);
}

void Window::resized() {
    face_.setBounds(0.0f, 0.0f, width(), height());
}

} // namespace editor

std::unique_ptr<editor::Window> createEditor(const Params& params, const View& view,
                                             std::function<void(const GuiEvent&)> send) {
    auto window = std::make_unique<editor::Window>(params, view, std::move(send));
    window->setWindowDimensions(1000, 680);
    window->setTitle("PLOK");
    return window;
}

} // namespace plok
