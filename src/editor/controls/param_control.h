// What every parameter control shares: a frame bound to one parameter. It reads the value from
// the store, shows it with the parameter's own text, and changes it only through gestures sent
// to the plug-in, each bracketed by one begin and one end.
//
// The face may set enabled, the enable rule, which only picks the colours (empty: always
// enabled; a disabled control still takes the mouse and the keys).
//
// The keys are the same for every control that steps (knob, slider, stepper, segmented), while
// it has the focus: Left or Down one step down, Right or Up one step up (one step of a stepped
// parameter, else 1 % of the range and 0.1 % with Shift, on a grid of thousandths of the range),
// Page Up and Page Down 10 % of the range (at least one step), Home and End the range's ends,
// Delete or Backspace the default. Each press is one gesture; a key that would not change the
// value sends nothing, but is still taken.
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "engine/params.h"
#include "ui/frame.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace plok::editor {

class ParamControl : public ui::Frame {
  public:
    // Ends a gesture still open (the editor closed under a drag), so the host is never left
    // waiting for its end.
    ~ParamControl() override;

    const ParamDesc& desc() const { return desc_; }

    std::function<bool()> enabled;
    bool isEnabled() const { return !enabled || enabled(); }

    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    std::string keyHint() const override;

  protected:
    ParamControl(std::uint32_t id, Ctx& ctx, std::function<bool()> enabledRule = {});

    double value() const { return ctx_.value(id_); }
    // Logical pixels per design unit: every size the control draws is a multiple of it.
    float unit() const { return ctx_.unit; }
    double defaultValue() const { return desc_.defaultValue; }
    // The value's place in its range as 0..1, the value clamped first.
    double normalisedValue() const;
    // The plain value at a place 0..1 of the range, a whole number for a stepped parameter.
    double valueAt(double norm) const;
    // The value as the parameter shows it, with its unit.
    std::string valueText() const;

    // A drag: beginGesture, setValue any number of times, endGesture. A begin while a gesture
    // is open continues it, and an end with none open sends nothing, so the host always sees
    // one begin, then one end. A value outside a gesture (a click, a wheel step, a reset) is
    // sent as a whole gesture of its own.
    void beginGesture();
    void setValue(double value);
    void endGesture();
    bool inGesture() const { return inGesture_; }

    // The value a stepping key sets, or nothing for a key outside the stepping rule.
    std::optional<double> keyedValue(const ui::KeyEvent& event) const;

  private:
    std::uint32_t id_;
    const ParamDesc& desc_;
    Ctx& ctx_;
    bool inGesture_ = false;
};

} // namespace plok::editor
