/*
 * Draws and drives a row of family chips bound to a bit-mask parameter, bit i standing for family
 * i. mask reads the stored value, treating 0 as every family, and flip toggles one bit and stores
 * the result but never clears the last set bit. A press moves the focus part to the chip under the
 * pointer and flips it, and Space or Enter flips the focused chip; Left and Right only move the
 * focus part. hover_ follows the pointer through showHover, which redraws only on a change.
 */
#include "editor/controls/style_picker.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "engine/library.h"
#include "ui/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace plok::editor {
namespace {

using namespace look;

// All of the low kFamilyCount bits set; e.g. with four families, 0b1111 = 15.
constexpr std::uint32_t kAllFamilies = (1u << kFamilyCount) - 1;

// How many library entries each family holds.
const std::array<int, kFamilyCount>& familySizes() {
    // The library is counted once, on first use, and the counts are then reused on every draw.
    static const std::array<int, kFamilyCount> sizes = [] {
        std::array<int, kFamilyCount> counted{};
        for (const Rudiment& rudiment : kLibrary)
            ++counted[rudiment.family];
        return counted;
    }();
    return sizes;
}

} // namespace

StylePicker::StylePicker(unsigned id, Ctx& ctx) : ParamControl(id, ctx) {}

float StylePicker::chipWidth() const {
    // 60 units of the width are set aside, and the rest is split evenly among the chips; chipX
    // adds a 6-unit gap after each one.
    return (width() - 60.0f * unit()) / kFamilyCount;
}

float StylePicker::chipX(int chip) const {
    return float(chip) * (chipWidth() + 6.0f * unit());
}

std::uint32_t StylePicker::mask() const {
    // A stored value of 0 never reaches the bit tests; it is read as all families.
    const auto bits = static_cast<std::uint32_t>(std::lround(value()));
    return bits == 0 ? kAllFamilies : bits;
}

int StylePicker::at(float x) const {
    // A point in a gap, or past the last chip, matches no chip and gives -1.
    for (int i = 0; i < kFamilyCount; ++i)
        if (x >= chipX(i) && x < chipX(i) + chipWidth()) return i;
    return -1;
}

void StylePicker::draw(ui::Canvas& canvas) {
    const float h = unit();
    const float chip = chipWidth();
    const float radius = height() / 2.0f;
    const std::uint32_t in = mask();
    const ui::Font font = monoFont(9.5f * h);

    for (int i = 0; i < kFamilyCount; ++i) {
        const float x = chipX(i);
        // Bit i of the mask decides whether family i is drawn as in or out.
        const bool isIn = (in >> i & 1u) != 0;
        canvas.setColor(i == hover_ ? kTeal : isIn ? kRule : kMuted);
        canvas.roundedRectangleBorder(x, 0.0f, chip, height(), radius, isIn ? 1.4f * h : 1.0f * h);

        const float dot = 6.8f * h;
        const float dotX = x + 12.0f * h - dot / 2.0f;
        const float dotY = height() / 2.0f - dot / 2.0f;
        if (isIn) {
            canvas.setColor(kTeal);
            canvas.circle(dotX, dotY, dot);
        } else {
            canvas.setColor(kMuted);
            canvas.circleBorder(dotX, dotY, dot, 1.2f * h);
        }

        const std::string text =
            std::string(kFamilyNames[i]) + " " + std::to_string(familySizes()[i]);
        canvas.setColor(isIn ? kInk : kMuted);
        canvas.text(text, font, ui::Justification::Left, x + 22.0f * h, 0.0f, chip - 24.0f * h,
                    height());
    }
}

void StylePicker::showHover(int chip) {
    if (chip == hover_) return;
    hover_ = chip;
    redraw();
}

void StylePicker::mouseMove(const ui::MouseEvent& event) {
    showHover(at(event.position.x));
}

// The chip under the pointer follows its moves; only the leaving is left to show here.
void StylePicker::hoverChanged() {
    if (!hovered()) showHover(-1);
}

void StylePicker::mouseDown(const ui::MouseEvent& event) {
    const int chip = at(event.position.x);
    if (chip < 0) return;
    // Focusing the clicked chip first lets the keys carry on from the chip last pressed.
    setFocus(chip);
    flip(chip);
}

bool StylePicker::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus() || event.control) return false;
    // The focus part is clamped, so an out-of-range part such as -1 acts on the first chip.
    const int chip = std::clamp(focusPart(), 0, kFamilyCount - 1);
    if (event.key == ui::Key::kLeft || event.key == ui::Key::kRight) {
        // Movement stops at the first and last chip rather than wrapping.
        setFocus(std::clamp(chip + (event.key == ui::Key::kLeft ? -1 : 1), 0, kFamilyCount - 1));
        return true;
    }
    // Other keys are not taken, so the shared stepping rules of ParamControl::keyDown never apply
    // here.
    if (!event.activates()) return false;
    flip(chip);
    return true;
}

ui::FocusOutline StylePicker::focusOutline(int chip) const {
    return {{chipX(std::clamp(chip, 0, kFamilyCount - 1)), 0.0f, chipWidth(), height()},
            height() / 2.0f};
}

void StylePicker::flip(int chip) {
    const std::uint32_t in = mask();
    const std::uint32_t bit = 1u << chip;
    // E.g. with only family 2 in (0b0100), flipping chip 2 would leave nothing, so the press is
    // ignored.
    if (in == bit) return; // the last family in stays in
    // The stored mask is never 0: either the bit is added, or another bit remains. E.g. a stored 0
    // with four families reads as 15, and flipping chip 1 stores 13.
    setValue(double(in ^ bit));
    redraw();
}

} // namespace plok::editor
