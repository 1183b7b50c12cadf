// A horizontal track with a handle: the parameter's name and value text above, the value set
// by where the pointer presses and drags; a double click sets the default. Focused, it takes
// the stepping keys of every parameter control.
//
// Construct with Slider(id, ctx); the face sets nothing else.
//
// Main thread only.
#pragma once

#include "editor/controls/param_control.h"

namespace plok::editor {

class Slider : public ParamControl {
  public:
    Slider(unsigned id, Ctx& ctx);

    void draw(ui::Canvas& canvas) override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseUp(const ui::MouseEvent& event) override;
    void mouseDrag(const ui::MouseEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;

  private:
    double valueUnder(float x) const; // the value for a pointer at x

    // A double click has just reset the value: the rest of that press leaves it alone, so a
    // hand's tremor does not undo the reset.
    bool resetting_ = false;
};

} // namespace plok::editor
