// What an X key press means to a frame: the key, its character and the modifiers held.
#pragma once

#include "ui/mouse_event.h"

union _XEvent;

namespace plok::ui {

// Reads a KeyPress event into event. False for a modifier key alone (Shift, Ctrl): it arrives
// with the next key.
bool readKeyPress(const _XEvent& keyPress, KeyEvent& event);

} // namespace plok::ui
