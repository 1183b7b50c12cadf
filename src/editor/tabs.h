// The page switch: two pills, "PLAY" and "ADVANCED"; the current page's pill is filled.
//
// Construct with Tabs(onChange) or set onChange later: it is called with the page clicked
// (0 or 1). page is the page shown as current; a click sets it before calling onChange.
//
// Main thread only.
#pragma once

#include "ui/frame.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace plok::editor {

class Tabs : public ui::Frame {
  public:
    explicit Tabs(std::function<void(int)> changed = {}) : onChange(std::move(changed)) {}

    std::function<void(int)> onChange;
    std::int32_t page = 0;

    void draw(ui::Canvas& canvas) override;
    void mouseDown(const ui::MouseEvent& event) override;
};

} // namespace plok::editor
