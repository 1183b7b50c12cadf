// An on/off pill for a parameter that is 0 or 1: a click flips it.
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

  private:
    bool isOn() const;

    const char* caption_;
};

} // namespace plok::editor
