// A rotary control for one parameter: its caption, a dark body, an arc of 48 segments lit up to
// the value, a pointer and the value text. Drag up for more (Shift for fine steps), turn the
// wheel for 2 % of the range a notch (at least one step on a stepped parameter), double-click
// for the default. Focused, it takes the stepping keys of every parameter control.
//
// Construct with Knob(id, ctx). The face may set enabled (see ParamControl) and:
// - label: the caption, for a caption that follows other values (empty: the parameter's name);
// - mark: a stroke glyph left of the caption (kGhostMark .. kGraceMark; kNoMark by default).
//
// Main thread only.
#pragma once

#include "editor/controls/param_control.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plok::editor {

class Knob : public ParamControl {
  public:
    static constexpr std::int32_t kNoMark = -1;
    static constexpr std::int32_t kGhostMark = 0;
    static constexpr std::int32_t kTapMark = 1;
    static constexpr std::int32_t kAccentMark = 2;
    static constexpr std::int32_t kGraceMark = 3;

    Knob(unsigned id, Ctx& ctx);

    std::function<std::string()> label;
    std::int32_t mark = kNoMark;

    void draw(ui::Canvas& canvas) override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseUp(const ui::MouseEvent& event) override;
    void mouseDrag(const ui::MouseEvent& event) override;
    void mouseWheel(const ui::MouseEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;

  private:
    void drawMark(ui::Canvas& canvas, float x, float y, float k) const;

    float lastY_ = 0.0f;    // pointer y at the last drag event
    double dragNorm_ = 0.0; // the dragged value as 0..1, kept unrounded between movements
};

} // namespace plok::editor
