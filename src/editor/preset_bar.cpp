#include "editor/preset_bar.h"

#include "editor/look/arrow_head.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/text_fit.h"
#include "editor/look/upper_case.h"
#include "ui/canvas.h"

#include <algorithm>

namespace plok::editor {
namespace {

using namespace look;

constexpr const char* kDot = " \u00b7 ";
constexpr const char* kDeleted = " (deleted)";

} // namespace

std::string PresetBar::shownText() const {
    if (ctx_.preset.name[0] == '\0') return "NO PRESET";
    return upperCase(ctx_.preset.category) + kDot + ctx_.preset.name + (deleted() ? kDeleted : "");
}

bool PresetBar::deleted() const {
    return ctx_.preset.name[0] != '\0' && catalog_.hasScanned() &&
           catalog_.indexOf(ctx_.preset) < 0;
}

bool PresetBar::modified() const {
    const Preset* loaded = catalog_.preset(catalog_.indexOf(ctx_.preset));
    return loaded && !ctx_.holds(*loaded);
}

void PresetBar::step(int delta) {
    const int count = int(catalog_.presets().size());
    if (count == 0) return;
    int from = catalog_.indexOf(ctx_.preset);
    // A deleted preset stood just before its place: the next one is at the place itself.
    if (from < 0 && deleted()) from = catalog_.placeOf(ctx_.preset) - (delta > 0 ? 1 : 0);
    const int to = from < 0 && !deleted() ? (delta > 0 ? 0 : count - 1)
                                          : ((from + delta) % count + count) % count;
    if (!catalog_.preset(to)) return;
    undo_.push(ctx_);
    catalog_.load(to, ctx_);
    redraw();
}

void PresetBar::draw(ui::Canvas& canvas) {
    const float u = ctx_.unit;
    const float w = width();
    const float h = height();
    auto arrow = [&](int part, float x, float direction) {
        const std::uint32_t colour = hoverPart_ == part ? kTeal : kRule;
        canvas.setColor(colour);
        canvas.circleBorder(x, 0.0f, h, 1.2f * u);
        canvas.setColor(hoverPart_ == part ? kTeal : kInk);
        arrowHead(canvas, x + h / 2.0f - direction * 4.2f * u, h / 2.0f, direction * 7.0f * u,
                  12.0f * u);
    };
    arrow(kPreviousPart, 0.0f, 1.0f);
    arrow(kNextPart, w - h, -1.0f);

    const float left = h + 6.0f * u;
    const float pill = w - 2.0f * left;
    canvas.setColor(hoverPart_ == kNamePart ? kTeal : kRule);
    canvas.roundedRectangleBorder(left, 0.0f, pill, h, h / 2.0f, 1.2f * u);

    const float inset = 12.0f * u;
    const float markRoom = 12.0f * u;
    const float room = pill - 2.0f * inset - markRoom;
    const ui::Font mono = monoFont(9.5f * u);
    if (ctx_.preset.name[0] == '\0') {
        canvas.setColor(kDim);
        canvas.text("NO PRESET", mono, ui::Justification::Left, left + inset, 0.0f, room, h);
        return;
    }
    // The category takes at most half the room; the name has the rest.
    const std::string category = fit(upperCase(ctx_.preset.category) + kDot, mono, room / 2.0f);
    const float categoryWidth = mono.nativeStringWidth(category);
    const ui::Font display = displayFont(13.0f * u);
    const float deletedWidth = deleted() ? mono.nativeStringWidth(kDeleted) : 0.0f;
    const std::string name = fit(ctx_.preset.name, display, room - categoryWidth - deletedWidth);
    const float nameWidth = display.nativeStringWidth(name);
    canvas.setColor(kDim);
    canvas.text(category, mono, ui::Justification::Left, left + inset, 0.0f, categoryWidth + u, h);
    canvas.setColor(hoverPart_ == kNamePart ? kTeal : kInk);
    canvas.text(name, display, ui::Justification::Left, left + inset + categoryWidth, 0.0f,
                nameWidth + u, h);
    if (deleted()) {
        canvas.setColor(kDim);
        canvas.text(kDeleted, mono, ui::Justification::Left,
                    left + inset + categoryWidth + nameWidth, 0.0f, deletedWidth + u, h);
    }
    if (modified()) {
        const float d = 6.0f * u;
        canvas.setColor(kYellow);
        canvas.circle(left + inset + categoryWidth + nameWidth + 5.0f * u, (h - d) / 2.0f, d);
    }
}

int PresetBar::partAt(float x) const {
    if (x < height() + 3.0f * ctx_.unit) return kPreviousPart;
    if (x > width() - height() - 3.0f * ctx_.unit) return kNextPart;
    return kNamePart;
}

void PresetBar::hoverChanged() {
    if (!hovered()) hoverPart_ = -1;
    redraw();
}

void PresetBar::mouseMove(const ui::MouseEvent& event) {
    const int part = partAt(event.position.x);
    if (part == hoverPart_) return;
    hoverPart_ = part;
    redraw();
}

void PresetBar::mouseDown(const ui::MouseEvent& event) {
    const int part = partAt(event.position.x);
    setFocus(part);
    press(part);
}

void PresetBar::press(int part) {
    if (part == kNamePart) {
        if (onOpen) onOpen();
    } else {
        step(part == kNextPart ? 1 : -1);
    }
}

bool PresetBar::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus()) return false;
    if (event.control) {
        if (event.text != "z" || undo_.empty()) return false;
        undo_.undo(ctx_);
        return true;
    }
    if (event.key == ui::Key::kLeft || event.key == ui::Key::kRight)
        step(event.key == ui::Key::kRight ? 1 : -1);
    else if (event.activates())
        press(focusPart());
    else
        return false;
    return true;
}

ui::FocusOutline PresetBar::focusOutline(int part) const {
    const float h = height();
    if (part == kPreviousPart) return {{0.0f, 0.0f, h, h}, h / 2.0f};
    if (part == kNextPart) return {{width() - h, 0.0f, h, h}, h / 2.0f};
    const float left = h + 6.0f * ctx_.unit;
    return {{left, 0.0f, width() - 2.0f * left, h}, h / 2.0f};
}

std::string PresetBar::keyHint() const {
    if (focusPart() == kNamePart)
        return "SPACE/ENTER OPENS THE PRESETS   \u2190/\u2192 STEP   CTRL+Z UNDOES";
    return "SPACE/ENTER OR \u2190/\u2192 LOADS THE PREVIOUS OR NEXT PRESET   CTRL+Z UNDOES";
}

} // namespace plok::editor
