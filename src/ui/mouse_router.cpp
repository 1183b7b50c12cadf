#include "ui/mouse_router.h"

namespace plok::ui {
namespace {

Frame* deepestAt(Frame& frame, Point p) {
    const auto& children = frame.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Frame* child = *it;
        if (!child->isVisible() || !child->bounds().contains(p)) continue;
        return deepestAt(*child, {p.x - child->bounds().x, p.y - child->bounds().y});
    }
    return &frame;
}

} // namespace

Frame* MouseRouter::frameAt(Point windowPosition) const {
    if (!root_.isVisible() || !root_.localBounds().contains(windowPosition)) return nullptr;
    return deepestAt(root_, windowPosition);
}

MouseEvent MouseRouter::eventFor(const Frame& frame, Point windowPosition, bool shift) const {
    const Point origin = frame.positionInRoot();
    MouseEvent event;
    event.position = {windowPosition.x - origin.x, windowPosition.y - origin.y};
    event.windowPosition = windowPosition;
    event.shift = shift;
    return event;
}

// A frame hidden (or taken out of the tree) since it was hovered or pressed hears nothing more.
bool MouseRouter::reachable(const Frame* frame) const {
    return frame && frame->isShowing() && frame->isInside(root_);
}

void MouseRouter::setHovered(Frame* frame) {
    if (frame == hovered_) return;
    Frame* previous = hovered_;
    hovered_ = frame;
    // A hovered frame that was hidden meanwhile still hears that the pointer left it, so it
    // does not show a stale hover when it is shown again.
    if (previous && previous->isInside(root_)) {
        previous->hovered_ = false;
        previous->hoverChanged();
    }
    if (reachable(hovered_)) {
        hovered_->hovered_ = true;
        hovered_->hoverChanged();
    }
}

void MouseRouter::move(Point windowPosition, bool shift) {
    if (pressed_) {
        if (reachable(pressed_)) pressed_->mouseDrag(eventFor(*pressed_, windowPosition, shift));
        return;
    }
    setHovered(frameAt(windowPosition));
    if (reachable(hovered_)) hovered_->mouseMove(eventFor(*hovered_, windowPosition, shift));
}

void MouseRouter::down(Point windowPosition, bool shift, int repeatClickCount) {
    setHovered(frameAt(windowPosition));
    pressed_ = hovered_;
    if (!reachable(pressed_)) return;
    MouseEvent event = eventFor(*pressed_, windowPosition, shift);
    event.repeatClickCount = repeatClickCount;
    pressed_->mouseDown(event);
}

void MouseRouter::up(Point windowPosition, bool shift) {
    Frame* released = pressed_;
    pressed_ = nullptr;
    if (reachable(released)) released->mouseUp(eventFor(*released, windowPosition, shift));
    setHovered(frameAt(windowPosition));
}

void MouseRouter::wheel(Point windowPosition, bool shift, float deltaY) {
    Frame* target = pressed_ ? pressed_ : frameAt(windowPosition);
    if (!reachable(target)) return;
    MouseEvent event = eventFor(*target, windowPosition, shift);
    event.wheelDeltaY = deltaY;
    target->mouseWheel(event);
}

void MouseRouter::leave() {
    if (!pressed_) setHovered(nullptr);
}

// The frame may be in its destructor: its flag is cleared without a call.
void MouseRouter::forget(Frame& frame) {
    if (hovered_ && hovered_->isInside(frame)) {
        hovered_->hovered_ = false;
        hovered_ = nullptr;
    }
    if (pressed_ && pressed_->isInside(frame)) pressed_ = nullptr;
}

} // namespace plok::ui
