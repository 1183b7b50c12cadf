#include "ui/frame.h"

#include <algorithm>

namespace plok::ui {

Frame::~Frame() {
    if (Frame* top = root(); top->host_) top->host_->frameLeaving(*this);
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_->invalidateArea(bounds_);
    }
    for (Frame* child : children_)
        child->parent_ = nullptr;
}

void Frame::addChild(Frame* child) {
    if (child->parent_) child->parent_->removeChild(child);
    children_.push_back(child);
    child->parent_ = this;
    child->setDisplayScale(scale_);
    child->redraw();
}

void Frame::removeChild(Frame* child) {
    if (child->parent_ != this) return;
    if (Frame* top = root(); top->host_) top->host_->frameLeaving(*child);
    child->redraw();
    std::erase(children_, child);
    child->parent_ = nullptr;
}

void Frame::setBounds(float x, float y, float width, float height) {
    const Rect old = bounds_;
    if (old.x == x && old.y == y && old.width == width && old.height == height) return;
    if (parent_ && isShowing()) parent_->invalidateArea(old);
    bounds_ = {x, y, width, height};
    if (old.width != width || old.height != height) resized();
    redraw();
}

void Frame::setVisible(bool visible) {
    if (visible_ == visible) return;
    if (!visible) redraw();
    visible_ = visible;
    if (visible) redraw();
}

bool Frame::isShowing() const {
    for (const Frame* f = this; f; f = f->parent_)
        if (!f->visible_) return false;
    return true;
}

void Frame::setDisplayScale(float scale) {
    scale_ = scale;
    for (Frame* child : children_)
        child->setDisplayScale(scale);
}

Point Frame::positionInRoot() const {
    Point p;
    for (const Frame* f = this; f->parent_; f = f->parent_) {
        p.x += f->bounds_.x;
        p.y += f->bounds_.y;
    }
    return p;
}

bool Frame::isInside(const Frame& ancestor) const {
    for (const Frame* f = this; f; f = f->parent_)
        if (f == &ancestor) return true;
    return false;
}

void Frame::redraw() {
    if (parent_) {
        if (isShowing()) parent_->invalidateArea(bounds_);
    } else {
        invalidateArea(localBounds());
    }
}

bool Frame::takeKeyboard() {
    FrameHost* window = host();
    return window && window->takeKeyboard(*this);
}

void Frame::releaseKeyboard() {
    if (FrameHost* window = host(); window && keyboard_) window->releaseKeyboard(*this);
}

void Frame::setFocus(int part) {
    if (FrameHost* window = host()) window->focusFrame(this, part);
}

void Frame::releaseFocus() {
    if (FrameHost* window = host(); window && window->currentFocus() == this)
        window->focusFrame(nullptr, 0);
}

Frame* Frame::focusedFrame() {
    FrameHost* window = host();
    return window ? window->currentFocus() : nullptr;
}

bool Frame::focusVisible() {
    FrameHost* window = host();
    return window && window->showsFocus();
}

bool Frame::requestPaste() {
    FrameHost* window = host();
    return window && window->requestPaste(*this);
}

void Frame::wantNextFrame() {
    if (FrameHost* window = host()) window->wantNextFrame();
}

std::string Frame::displayName() {
    FrameHost* window = host();
    return window ? window->displayName() : std::string();
}

FrameHost* Frame::host() {
    return root()->host_;
}

Frame* Frame::root() {
    Frame* f = this;
    while (f->parent_)
        f = f->parent_;
    return f;
}

// area is in this frame's coordinates; it is clipped by every ancestor on the way up.
void Frame::invalidateArea(Rect area) {
    Frame* f = this;
    while (true) {
        area = area.intersection(f->localBounds());
        if (area.isEmpty() || !f->visible_) return;
        if (!f->parent_) break;
        area.x += f->bounds_.x;
        area.y += f->bounds_.y;
        f = f->parent_;
    }
    if (f->host_) f->host_->invalidate(area);
}

void tickFrames(Frame& root) {
    if (!root.isVisible()) return;
    root.frameTick();
    // By index: a tick may add or remove children.
    for (std::size_t i = 0; i < root.children().size(); ++i)
        tickFrames(*root.children()[i]);
}

} // namespace plok::ui
