// An on/off pill for a parameter that is 0 or 1: a click flips it.
//
// Construct with Toggle(id, ctx, caption, enabled): caption is the text inside the pill;
// enabled is the enable rule, which only picks the colours (empty: always enabled; a disabled
// toggle still flips).
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "ui/frame.h"

#include <cstdint>
#include <functional>

namespace plok::editor {

class Toggle : public ui::Frame {
  public:
    Toggle(unsigned id, Ctx& ctx, const char* caption, std::function<bool()> enabled = {});

    void draw(ui::Canvas& canvas) override;
    void mouseEnter(const ui::MouseEvent& event) override;
    void mouseExit(const ui::MouseEvent& event) override;
    void mouseDown(const ui::MouseEvent& event) override;

  private:
    bool isOn() const;

    std::uint32_t id_;
    Ctx& ctx_;
    const char* caption_;
    std::function<bool()> enabled_;
    bool hover_ = false;
};

} // namespace plok::editor
