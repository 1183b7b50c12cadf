#include "ui/key_press.h"

#include "ui/utf8.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace plok::ui {
namespace {

// X's older keysyms of other scripts and signs (0x100 to 0x20FF: a Polish, Greek or Russian
// layout, the euro sign) and their characters, sorted by keysym; generated from X's own
// keysymdef.h.
struct OlderKeysym {
    std::uint16_t keysym;
    char32_t codePoint;
};
constexpr OlderKeysym kOlderKeysyms[] = {
#include "ui/keysym_table.inc"
};

// The character an older keysym stands for, U+FFFD for one X names without a character.
char32_t olderCodePoint(KeySym keysym) {
    const auto found =
        std::lower_bound(std::begin(kOlderKeysyms), std::end(kOlderKeysyms), keysym,
                         [](const OlderKeysym& row, KeySym k) { return row.keysym < k; });
    return found != std::end(kOlderKeysyms) && found->keysym == keysym ? found->codePoint
                                                                       : kReplacementCharacter;
}

// The character a keysym stands for, 0 for none. Latin-1 keysyms are their own code point and
// those from 0x1000100 on carry one; the keypad's character keys stand for ASCII; the older
// keysyms of other scripts are looked up.
char32_t codePointOf(KeySym keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return char32_t(keysym);
    if (keysym >= 0x1000100 && keysym <= 0x110FFFF) return char32_t(keysym - 0x1000000);
    if (keysym == XK_KP_Space) return U' ';
    if (keysym >= XK_KP_Multiply && keysym <= XK_KP_9) return char32_t(keysym - 0xFF80);
    if (keysym == XK_KP_Equal) return U'=';
    if (keysym >= 0x100 && keysym <= 0x20FF) return olderCodePoint(keysym);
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
