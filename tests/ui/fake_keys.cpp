#include "fake_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plok::test {

void fakeKey(Display* x, KeySym symbol, bool control) {
    const KeyCode code = XKeysymToKeycode(x, symbol);
    int perCode = 0;
    KeySym* mapping = XGetKeyboardMapping(x, code, 1, &perCode);
    const bool shift = perCode > 0 && mapping[0] != symbol;
    XFree(mapping);
    const KeyCode shiftCode = XKeysymToKeycode(x, XK_Shift_L);
    const KeyCode controlCode = XKeysymToKeycode(x, XK_Control_L);
    if (control) XTestFakeKeyEvent(x, controlCode, True, CurrentTime);
    if (shift) XTestFakeKeyEvent(x, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(x, shiftCode, False, CurrentTime);
    if (control) XTestFakeKeyEvent(x, controlCode, False, CurrentTime);
    XSync(x, False);
}

} // namespace plok::test
