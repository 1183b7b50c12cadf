// The card that shows rudiment A or B on the PLAY page: badge, family and number, name and
// notation, and three round buttons: browse the library, previous entry, next entry. A card
// holding its own rudiment shows "CUSTOM" in place of family and number, its notation as the
// name, and a steps-per-beat stepper.
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "ui/frame.h"

#include <cstdint>
#include <functional>

namespace plok::editor {

class RudimentCard : public ui::Frame {
  public:
    // badge is "A" or "B" (not owned); param is the rudiment's parameter id (0 or 1).
    RudimentCard(const char* badge, std::uint32_t param, Ctx& ctx)
        : badge_(badge), param_(param), ctx_(ctx) {}

    // A click on the card body or the browse button: the face opens the browser with param.
    std::function<void(std::uint32_t param)> onOpen;

    // Moves n entries through the library, wrapping from the last entry to the first and back.
    void step(int n);

    void draw(ui::Canvas& canvas) override;
    void hoverChanged() override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseMove(const ui::MouseEvent& event) override;
    void mouseWheel(const ui::MouseEvent& event) override;

  private:
    // The parts of the card under the pointer.
    enum Zone : std::uint8_t { kBody, kBrowse, kPrevious, kNext, kFewer, kMore, kNone };

    Zone zoneAt(ui::Point p) const;
    bool active() const;
    bool showsStepper() const;
    void drawHeader(ui::Canvas& canvas, float g, bool on);
    void drawStepper(ui::Canvas& canvas, float g);
    void drawButtons(ui::Canvas& canvas, float g);
    // Steps the own rudiment's steps per beat by n, within 1 to 64.
    void stepPerBeat(int n);

    const char* badge_;
    std::uint32_t param_;
    Ctx& ctx_;
    Zone zone_ = kNone;
};

} // namespace plok::editor
