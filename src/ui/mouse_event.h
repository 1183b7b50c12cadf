// What a frame's mouse and key handlers receive.
#pragma once

#include "ui/geometry.h"

#include <string>

namespace plok::ui {

struct MouseEvent {
    Point position;       // in the receiving frame's coordinates (logical pixels)
    Point windowPosition; // in the window's coordinates (logical pixels)
    bool shift = false;
    float wheelDeltaY = 0.0f; // one notch = 1, positive when turned away from the user
    int repeatClickCount = 0; // presses: 1 for a single click, 2 or more for double clicks
};

// The keys the editor reacts to by name; every other key arrives as kOther, with its text.
enum class Key {
    kEscape,
    kLeft,
    kRight,
    kUp,
    kDown,
    kHome,
    kEnd,
    kPageUp,
    kPageDown,
    kBackspace,
    kDelete,
    kEnter, // Return and the keypad's Enter
    kTab,
    kOther
};

struct KeyEvent {
    Key key = Key::kOther;
    bool shift = false;
    bool control = false;
    // The character the key stands for with the modifiers that choose it (Shift, Caps Lock,
    // Num Lock), as UTF-8; empty for keys that stand for none (arrows, Escape, Enter). It is set
    // with Control held as well, so that a shortcut reads its letter here ("a" for Ctrl+A). A
    // character the X keyboard names without a code point arrives as U+FFFD.
    std::string text;

    // Enter or the space bar: the keys that press a focused button.
    bool activates() const { return key == Key::kEnter || text == " "; }
};

} // namespace plok::ui
