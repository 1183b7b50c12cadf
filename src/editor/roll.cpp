#include "editor/roll.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "engine/library.h"

#include <bit>
#include <cstdio>

namespace plok::editor {
namespace {

constexpr std::uint32_t kAllFamilies = (1u << kFamilyCount) - 1;

// Die faces: face n shows its first n pips, as (column, row) in a 3 x 3 grid.
struct Pip {
    int column, row;
};
constexpr Pip kPips[7][6] = {
    {},
    {{1, 1}},
    {{0, 0}, {2, 2}},
    {{0, 0}, {1, 1}, {2, 2}},
    {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
    {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
    {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}},
};

} // namespace

void Roll::draw(ui::Canvas& canvas) {
    const float d = unit();
    const float w = width();
    const float h = height();
    look::raisedPanel(canvas, 0, 0, w, h, 6 * d, d);

    const bool lit = hovered() && !undoHover_;
    const std::uint32_t pipColor = lit ? look::kTeal : look::kInk;
    canvas.setColor(lit ? look::kTeal : look::kRule);
    canvas.roundedRectangleBorder(11 * d, 6 * d, 40 * d, 40 * d, 6 * d, 1.4f * d);
    canvas.setColor(pipColor);
    const float cell = 34 * d / 3;
    const float pip = 5.6f * d;
    for (int i = 0; i < face_; ++i) {
        const float cx = 14 * d + (kPips[face_][i].column + 0.5f) * cell;
        const float cy = 9 * d + (kPips[face_][i].row + 0.5f) * cell;
        canvas.circle(cx - pip / 2, cy - pip / 2, pip);
    }
    canvas.text("Roll", look::displayFont(16 * d), ui::Justification::Left, 62 * d, 8 * d,
                w - 62 * d, 20 * d);

    const auto styles = static_cast<std::uint32_t>(ctx_.value(kParamRollStyles));
    if (styles != 0 && styles != kAllFamilies) {
        char count[16];
        std::snprintf(count, sizeof count, "%d/%d", std::popcount(styles), kFamilyCount);
        canvas.setColor(look::kTeal);
        canvas.text(count, look::monoFont(9.5f * d), ui::Justification::Right, 0, 16 * d,
                    w - 10 * d, 12 * d);
    }

    canvas.setColor(look::kDim);
    const char* lines[3] = {"Picks a new", "pair, blend", "and seed."};
    for (int i = 0; i < 3; ++i)
        canvas.text(lines[i], look::monoFont(8.5f * d), ui::Justification::Left, 62 * d,
                    (29 + 9 * i) * d, w - 62 * d, 10 * d);

    std::string undoText = "UNDO";
    if (undo_.empty()) {
        canvas.setColor(look::kMuted);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "UNDO  (%zu)", undo_.size());
        undoText = text;
        canvas.setColor(undoHover_ ? look::kTeal : look::kDim);
    }
    canvas.text(undoText, look::monoFont(8.5f * d), ui::Justification::Centre, 0, h - 12 * d,
                62 * d, 10 * d);
}

// Whether the pointer is on the undo row follows its moves.
void Roll::hoverChanged() {
    if (!hovered()) undoHover_ = false;
    redraw();
}

void Roll::mouseMove(const ui::MouseEvent& event) {
    setUndoHover(inUndoRow(event));
}

void Roll::mouseDown(const ui::MouseEvent& event) {
    if (inUndoRow(event)) {
        setFocus(kUndoPart);
        undo();
    } else {
        setFocus(kRollPart);
        roll();
    }
    setUndoHover(inUndoRow(event));
    redraw();
}

bool Roll::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus()) return false;
    const bool undoKey = event.control && event.text == "z";
    const bool press = !event.control && event.activates();
    if (undoKey || (press && focusPart() == kUndoPart)) {
        if (undo_.empty()) return press;
        undo();
    } else if (press) {
        roll();
    } else {
        return false;
    }
    redraw();
    return true;
}

ui::FocusOutline Roll::focusOutline(int part) const {
    const float d = unit();
    if (part == kUndoPart) return {{4 * d, height() - 13 * d, 54 * d, 12 * d}, 6 * d};
    return {localBounds(), 6 * d};
}

std::string Roll::keyHint() const {
    return focusPart() == kUndoPart ? "SPACE/ENTER OR CTRL+Z UNDOES THE LAST ROLL OR PRESET"
                                    : "SPACE/ENTER ROLLS   CTRL+Z UNDOES";
}

// The undo row is under the die, beside the help lines. Presses in it roll while there is
// nothing to undo.
bool Roll::inUndoRow(const ui::MouseEvent& event) const {
    return !undo_.empty() && event.position.x < 62 * unit() &&
           event.position.y > height() - 13 * unit();
}

void Roll::setUndoHover(bool undoHover) {
    if (undoHover == undoHover_) return;
    undoHover_ = undoHover;
    redraw();
}

void Roll::roll() {
    undo_.push(ctx_);
    const auto mask = static_cast<std::int32_t>(ctx_.value(kParamRollStyles));
    const std::int32_t a = pickRudiment(mask, -1, generator_, 0);
    const std::int32_t b = pickRudiment(mask, a, generator_, kLibrary[a].perBeat);
    const int blend = std::uniform_int_distribution<int>(1, kBlendCount - 1)(generator_);
    const int seed = std::uniform_int_distribution<int>(1, 999)(generator_);

    ctx_.clearCustom(kParamRudimentA);
    ctx_.clearCustom(kParamRudimentB);
    ctx_.change(kParamRudimentA, a);
    ctx_.change(kParamRudimentB, b);
    ctx_.change(kParamBlend, blend);
    ctx_.change(kParamSeed, seed);
    ctx_.change(kParamAmount, 0.5);
    face_ = face_ % 6 + 1;
}

// The last undo leaves nothing for the undo row's focus stop: the focus goes to the button.
void Roll::undo() {
    undo_.undo(ctx_);
    if (undo_.empty() && hasFocus()) setFocus(kRollPart);
}

} // namespace plok::editor
