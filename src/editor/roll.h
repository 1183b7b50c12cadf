// The re-roll button: a click picks a new rudiment pair (family first, within the families that
// Roll styles allows), a blend style and a seed, and sets Amount to one half; the undo row
// puts back the values and the cards' own rudiments of the last rolls, up to eight (a roll picks
// library entries, so it ends any own rudiment). A die on the button turns one face per roll; the
// word Roll and three lines of help sit beside it, the undo row under it. The undo list is the
// editor's one list, shared with the preset loads: the undo row undoes the last of either.
//
// Its focus stops are the button (part 0) and, while there is something to undo, the undo row
// (part 1): Space or Enter presses the focused one, and Ctrl+Z undoes at either.
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "editor/undo_list.h"
#include "ui/frame.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace plok::editor {

class Roll : public ui::Frame {
  public:
    // The generator is seeded once, from the system's random device.
    Roll(Ctx& ctx, UndoList& undo) : Roll(ctx, undo, std::random_device{}()) {}
    // A generator with a known seed, for a repeatable sequence of rolls.
    Roll(Ctx& ctx, UndoList& undo, std::uint32_t seed) : ctx_(ctx), undo_(undo), generator_(seed) {}

    std::size_t undoCount() const { return undo_.size(); }
    int dieFace() const { return face_; }

    void draw(ui::Canvas& canvas) override;
    void hoverChanged() override;
    void mouseMove(const ui::MouseEvent& event) override;
    void mouseDown(const ui::MouseEvent& event) override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override;

    static constexpr int kRollPart = 0;
    static constexpr int kUndoPart = 1;

  private:
    void roll();
    void undo();
    bool inUndoRow(const ui::MouseEvent& event) const;
    void setUndoHover(bool undoHover);
    float unit() const { return ctx_.unit; }

    Ctx& ctx_;
    UndoList& undo_;
    std::mt19937 generator_;
    bool undoHover_ = false;
    int face_ = 5;
};

} // namespace plok::editor
