// The page switch: two pills, "PLAY" and "ADVANCED"; the current page's pill is filled. Each
// pill is a focus stop (part 0 and 1): Space or Enter on it shows its page.
//
// Construct with Tabs(ctx, onChange) or set onChange later: it is called with the page clicked
// (0 or 1). page is the page shown as current; a click sets it before calling onChange.
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "ui/frame.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace plok::editor {

class Tabs : public ui::Frame {
  public:
    explicit Tabs(Ctx& ctx, std::function<void(int)> changed = {})
        : onChange(std::move(changed)), ctx_(ctx) {}

    std::function<void(int)> onChange;
    std::int32_t page = 0;

    void draw(ui::Canvas& canvas) override;
    void mouseDown(const ui::MouseEvent& event) override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int tab) const override;
    std::string keyHint() const override { return "SPACE/ENTER SHOWS THE PAGE"; }

  private:
    // Two pills side by side, a gap between them.
    ui::Rect tabBox(int tab) const {
        const float w = width() / 2.0f - 3.0f * ctx_.unit;
        return {tab == 0 ? 0.0f : width() - w, 0.0f, w, height()};
    }
    void show(int tab);

    Ctx& ctx_;
};

} // namespace plok::editor
