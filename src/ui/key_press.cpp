#include "ui/key_press.h"

#include "ui/utf8.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace plok::ui {
namespace {

// The character a keysym stands for, 0 for none. Latin-1 keysyms are their own code point and
// those from 0x1000100 on carry one; the keypad's character keys stand for ASCII. The older
// keysyms of other scripts (0x100 to 0x20FF) are characters too, but only a table would say
// which: U+FFFD tells a reader that takes ASCII alone all it needs.
char32_t codePointOf(KeySym keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return char32_t(keysym);
    if (keysym >= 0x1000100 && keysym <= 0x110FFFF) return char32_t(keysym - 0x1000000);
    if (keysym == XK_KP_Space) return U' ';
    if (keysym >= XK_KP_Multiply && keysym <= XK_KP_9) return char32_t(keysym - 0xFF80);
    if (keysym == XK_KP_Equal) return U'=';
    if (keysym >= 0x100 && keysym <= 0x20FF) return kReplacementCharacter;
    return 0;
}

Key keyOf(KeySym keysym) {
    switch (keysym) {
    case XK_Escape:
        return Key::kEscape;
    case XK_Left:
    case XK_KP_Left:
        return Key::kLeft;
    case XK_Right:
    case XK_KP_Right:
        return Key::kRight;
    case XK_Up:
    case XK_KP_Up:
        return Key::kUp;
    case XK_Down:
    case XK_KP_Down:
        return Key::kDown;
    case XK_Home:
    case XK_KP_Home:
        return Key::kHome;
    case XK_End:
    case XK_KP_End:
        return Key::kEnd;
    case XK_Prior:
    case XK_KP_Prior:
        return Key::kPageUp;
    case XK_Next:
    case XK_KP_Next:
        return Key::kPageDown;
    case XK_BackSpace:
        return Key::kBackspace;
    case XK_Delete:
    case XK_KP_Delete:
        return Key::kDelete;
    case XK_Return:
    case XK_KP_Enter:
        return Key::kEnter;
    case XK_Tab:
    case XK_KP_Tab:
    case XK_ISO_Left_Tab:
        return Key::kTab;
    default:
        return Key::kOther;
    }
}

} // namespace

// XLookupString applies Shift, Caps Lock and Num Lock to the keysym; its bytes are not used, as
// their encoding follows the process's locale.
bool readKeyPress(const XEvent& keyPress, KeyEvent& event) {
    XKeyEvent key = keyPress.xkey;
    KeySym keysym = NoSymbol;
    char ignored[8];
    XLookupString(&key, ignored, sizeof ignored, &keysym, nullptr);
    if (IsModifierKey(keysym)) return false;
    event.key = keyOf(keysym);
    event.shift = (key.state & ShiftMask) != 0;
    event.control = (key.state & ControlMask) != 0;
    if (const char32_t c = codePointOf(keysym)) appendUtf8(event.text, c);
    return true;
}

} // namespace plok::ui
