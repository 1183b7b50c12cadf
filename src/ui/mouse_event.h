// What a frame's mouse and key handlers receive.
#pragma once

#include "ui/geometry.h"

namespace plok::ui {

struct MouseEvent {
    Point position;       // in the receiving frame's coordinates (logical pixels)
    Point windowPosition; // in the window's coordinates (logical pixels)
    bool shift = false;
    float wheelDeltaY = 0.0f; // one notch = 1, positive when turned away from the user
    int repeatClickCount = 0; // presses: 1 for a single click, 2 or more for double clicks
};

// The keys the editor reacts to; every other key arrives as kOther.
enum class Key { kEscape, kLeft, kRight, kUp, kDown, kOther };

struct KeyEvent {
    Key key = Key::kOther;
    bool shift = false;
};

} // namespace plok::ui
