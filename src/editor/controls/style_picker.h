// The chips that choose which rudiment families the re-roll button may draw from: one per
// family, with its entry count, a filled dot when it is in and a ring when it is out. A click
// flips a family, except the last one in, which stays. Focused, it is one stop whose part is a
// chip: Left and Right move between the chips, Space or Enter flips the focused one.
//
// Construct with StylePicker(id, ctx), id being Roll styles, a bit mask of families where 0
// means all of them. The face sets nothing else.
//
// Main thread only.
#pragma once

#include "editor/controls/param_control.h"

#include <cstdint>

namespace plok::editor {

class StylePicker : public ParamControl {
  public:
    StylePicker(unsigned id, Ctx& ctx);

    // The chip at x, or -1 outside every chip (the gaps between chips included).
    int at(float x) const;

    void draw(ui::Canvas& canvas) override;
    void hoverChanged() override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseMove(const ui::MouseEvent& event) override;
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int chip) const override;
    std::string keyHint() const override { return "\u2190/\u2192 FAMILY   SPACE/ENTER IN OR OUT"; }

  private:
    float chipWidth() const;
    float chipX(int chip) const;
    // The families in as bits, 0 read as all of them.
    std::uint32_t mask() const;
    void showHover(int chip);
    void flip(int chip);

    std::int32_t hover_ = -1;
};

} // namespace plok::editor
