// An on/off pill for a parameter that is 0 or 1: a click, Space or Enter flips it (and the
// stepping keys of every parameter control set it).
//
// Construct with Toggle(id, ctx, caption, enabledRule): caption is the text inside the pill;
// enabledRule is the enable rule (see ParamControl; a disabled toggle still flips).
//
// Main thread only.
#pragma once

#include "editor/controls/param_control.h"

#include <functional>

namespace plok::editor {

class Toggle : public ParamControl {
  public:
    Toggle(unsigned id, Ctx& ctx, const char* caption, std::function<bool()> enabledRule = {});

    void draw(ui::Canvas& canvas) override;
    void mouseDown(const ui::MouseEvent& event) override;
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override { return "SPACE/ENTER SWITCHES"; }

  private:
    bool isOn() const;
    void flip();

    const char* caption_;
};

} // namespace plok::editor
