// The re-roll button: a click picks a new rudiment pair (family first, within the families that
// Roll styles allows), a blend style and a seed, and sets Amount to one half; the undo row
// puts back the values and the cards' own rudiments of the last rolls, up to eight (a roll picks
// library entries, so it ends any own rudiment). A die on the button turns one face per roll; the
// word Roll and three lines of help sit beside it, the undo row under it.
//
// Its focus stops are the button (part 0) and, while there is something to undo, the undo row
// (part 1): Space or Enter presses the focused one, and Ctrl+Z undoes the last roll at either.
//
// Main thread only. The undo list lives as long as the editor window; it is not saved.
#pragma once

#include "editor/ctx.h"
#include "ui/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <string>

namespace plok::editor {

class Roll : public ui::Frame {
  public:
    static constexpr std::size_t kUndoDepth = 8;

    // The generator is seeded once, from the system's random device.
    explicit Roll(Ctx& ctx) : Roll(ctx, std::random_device{}()) {}
    // A generator with a known seed, for a repeatable sequence of rolls.
    Roll(Ctx& ctx, std::uint32_t seed) : ctx_(ctx), generator_(seed) {}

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
    struct Snapshot {
        std::array<double, 5> values; // Rudiment A, Rudiment B, Blend, Seed and Amount
        CustomRudiments customs;      // the cards' own rudiments, inactive for none
    };

    void roll();
    void undo();
    bool inUndoRow(const ui::MouseEvent& event) const;
    void setUndoHover(bool undoHover);
    float unit() const { return ctx_.unit; }

    Ctx& ctx_;
    std::mt19937 generator_;
    std::deque<Snapshot> undo_;
    bool undoHover_ = false;
    int face_ = 5;
};

} // namespace plok::editor
