// A row of labelled pills, one per value of a small stepped parameter (item i is min + i);
// a click selects a pill, and so do the stepping keys of every parameter control (Left and Right
// the neighbours). Filled style: the selected pill is yellow; outline style: only its outline and
// label are.
//
// Construct with Segmented(id, ctx, items, filled). The face may set onHover, called with the
// index under the pointer whenever it changes (-1 when the pointer leaves); hoveredItem() is
// that index.
//
// Main thread only.
#pragma once

#include "editor/controls/param_control.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plok::editor {

class Segmented : public ParamControl {
  public:
    Segmented(unsigned id, Ctx& ctx, std::vector<std::string> labels, bool filledStyle);

    std::vector<std::string> items;
    bool filled;
    std::function<void(int)> onHover;

    int hoveredItem() const { return hover_; }

    void draw(ui::Canvas& canvas) override;
    void hoverChanged() override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseMove(const ui::MouseEvent& event) override;
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override { return "\u2190/\u2192 CHOOSE   HOME/END ENDS"; }

  private:
    float gap() const { return 5.0f * unit(); }
    float segmentWidth() const;
    // The segment at x, a gap counting with the segment to its left; -1 outside the row.
    int indexAt(float x) const;
    void showHover(int index);

    std::int32_t hover_ = -1;
};

} // namespace plok::editor
