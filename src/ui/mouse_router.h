// Turns pointer activity over a window into the mouse calls of its frame tree: the frame under
// the pointer (the last visible child first, deepest first) is the hovered one and gets move,
// down and wheel; while the button is held, drags and the release go to the frame that got the
// press, and the hover stays with it.
//
// Main thread only. Positions are in the root frame's logical pixels.
#pragma once

#include "ui/frame.h"

namespace plok::ui {

class MouseRouter {
  public:
    explicit MouseRouter(Frame& root) : root_(root) {}

    void move(Point windowPosition, bool shift);
    void down(Point windowPosition, bool shift, int repeatClickCount);
    void up(Point windowPosition, bool shift);
    void wheel(Point windowPosition, bool shift, float deltaY);
    void leave(); // the pointer left the window

    // Forgets frame and its descendants: they are leaving the tree.
    void forget(Frame& frame);

    Frame* frameAt(Point windowPosition) const;
    // A press has been seen and its release not yet.
    bool isPressing() const { return pressed_ != nullptr; }

  private:
    MouseEvent eventFor(const Frame& frame, Point windowPosition, bool shift) const;
    void setHovered(Frame* frame);
    bool reachable(const Frame* frame) const;

    Frame& root_;
    Frame* hovered_ = nullptr;
    Frame* pressed_ = nullptr;
};

} // namespace plok::ui
