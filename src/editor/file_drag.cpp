#include "editor/file_drag.h"

#include "ui/window.h"

namespace plok::editor {
namespace {

ui::Window* windowOf(ui::Frame& frame) {
    ui::Frame* root = &frame;
    while (root->parent())
        root = root->parent();
    return dynamic_cast<ui::Window*>(root);
}

} // namespace

bool FileDrag::start(ui::Frame& tile, const std::string& path) {
    ui::Window* window = windowOf(tile);
    if (!window || !window->isShown() || source_.isDragging()) return false;
    window->releasePointer();
    return source_.start(window->displayName(), path);
}

const char* FileDrag::follow(ui::Frame& tile) {
    if (!source_.isDragging()) return nullptr;
    tile.wantNextFrame();
    const ui::Window* window = windowOf(tile);
    if (!window || !window->isShown()) source_.cancel(); // the editor closed under the drag
    switch (source_.takeEnd()) {
    case dragout::DragEnd::kDropped:
        return "DROPPED";
    case dragout::DragEnd::kCancelled:
        return "CANCELLED";
    case dragout::DragEnd::kNone:
        return nullptr;
    }
    return nullptr;
}

} // namespace plok::editor
