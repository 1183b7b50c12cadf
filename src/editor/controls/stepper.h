// A field with a value between two arrows: click an arrow or turn the wheel to step (wrapping
// around at both ends), drag the middle up or down for one step every 9 pixels (stopping at the
// ends), double-click the middle for the default. Focused, it takes the stepping keys of every
// parameter control, which stop at the ends.
//
// Construct with Stepper(id, ctx, caption, enabledRule): caption null shows the parameter's name;
// enabledRule is the enable rule (see ParamControl).
//
// Main thread only.
#pragma once

#include "editor/controls/param_control.h"

#include <functional>
#include <string>

namespace plok::editor {

class Stepper : public ParamControl {
  public:
    Stepper(unsigned id, Ctx& ctx, const char* caption, std::function<bool()> enabledRule = {});

    // When set, shown in place of the stored value's text (Note R and Note L show the keys the
    // voicing plays, whatever they hold).
    std::function<std::string()> shownText;

    // One whole step up (n > 0) or down from the current value, wrapping around; a whole
    // gesture.
    void step(int n);

    void draw(ui::Canvas& canvas) override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseUp(const ui::MouseEvent& event) override;
    void mouseDrag(const ui::MouseEvent& event) override;
    void mouseWheel(const ui::MouseEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;

  private:
    std::string caption_;
    float lastY_ = 0.0f;       // pointer y at the last drag event
    float accumulated_ = 0.0f; // upward movement not yet turned into steps, logical pixels
};

} // namespace plok::editor
