// Typing through XTest, as a user at the keyboard: for the tests that run a real X server.
// Declared without Xlib's header, whose macros (None, Bool) clash with the test framework's.
#pragma once

struct _XDisplay;

namespace plok::test {

// Presses and releases the key that gives symbol (a KeySym), with Shift when its key needs it,
// and with Control when asked.
void fakeKey(_XDisplay* x, unsigned long symbol, bool control = false);

} // namespace plok::test
