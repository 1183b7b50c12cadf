// The card that shows rudiment A or B on the PLAY page: badge, family and number, name and
// notation, and three round buttons: browse the library, previous entry, next entry. A card
// holding its own rudiment shows "CUSTOM" in place of family and number, its notation as the
// name, and a steps-per-beat stepper.
//
// A click on the notation line of a card that plays opens it for typing: a text field holding
// the notation, which takes the keyboard. While the text parses it is previewed (onTyped); while
// it does not, the field marks where and the header says why, in as many lines as it takes.
// Enter, or a click elsewhere, keeps a text that parses as the card's own rudiment; Escape keeps
// nothing. A text that does not parse is never kept: on Enter the field stays open and says so;
// a click elsewhere closes it, and the header says the typing was not kept until the card is
// used again or plays something else. The card shows either the open field or what plays.
//
// The card's focus stops are its browse, previous and next buttons and (while the card plays)
// its notation line; Space or Enter presses the focused one, as a click does. A click on the
// card gives it the focus at the part clicked (the body counts as the browse button).
//
// Main thread only.
#pragma once

#include "editor/controls/text_field.h"
#include "editor/ctx.h"
#include "ui/frame.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plok::editor {

class RudimentCard : public ui::Frame {
  public:
    enum Part : int { kBrowsePart, kPreviousPart, kNextPart, kNotationPart };

    // badge is "A" or "B" (not owned); param is the rudiment's parameter id (0 or 1).
    RudimentCard(const char* badge, std::uint32_t param, Ctx& ctx);

    // A click on the card body or the browse button: the face opens the browser with param.
    std::function<void(std::uint32_t param)> onOpen;
    // While the notation is typed: the own rudiment the text makes, null while it does not
    // parse and when typing ends.
    std::function<void(const CustomRudiment* typed)> onTyped;

    // Moves n entries through the library, wrapping from the last entry to the first and back.
    void step(int n);

    // Opens the notation line for typing, holding the card's notation and steps per beat.
    void startEditing();
    // Closes it, keeping nothing.
    void cancelEditing();
    bool isEditing() const { return field_.isOpen(); }
    TextField& field() { return field_; }
    // Whether the notation line opens for typing: only on a card that plays.
    bool active() const;
    // Why the text being typed is not kept (the parser's message, or a refused key), broken into
    // the lines that the header and name lines make room for; empty while there is nothing to say.
    std::vector<std::string> problemLines() const;

    void draw(ui::Canvas& canvas) override;
    void hoverChanged() override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseMove(const ui::MouseEvent& event) override;
    void mouseWheel(const ui::MouseEvent& event) override;
    void resized() override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override;

  private:
    // The parts of the card under the pointer.
    enum Zone : std::uint8_t { kBody, kNotation, kBrowse, kPrevious, kNext, kFewer, kMore, kNone };

    Zone zoneAt(ui::Point p) const;
    ui::Rect notationLine() const;
    void press(Zone zone);
    bool showsStepper() const;
    void drawHeader(ui::Canvas& canvas, float g, bool on, const std::vector<std::string>& problem);
    const char* shownName() const; // of what plays
    float headerWidth() const;
    void drawStepper(ui::Canvas& canvas, float g);
    void drawButtons(ui::Canvas& canvas, float g);
    // Steps the steps per beat of the own rudiment, or of the text being typed, by n, within 1
    // to 64.
    void stepPerBeat(int n);
    std::int32_t shownPerBeat() const;
    // What the field's text makes with the typed steps per beat: preview or error.
    void evaluate(const std::string& text);
    // Enter or a click elsewhere: keeps a text that parses (and was changed) and closes; on
    // Enter a text that does not parse stays open, refused.
    void keep();
    void finishEditing();

    const char* badge_;
    std::uint32_t param_;
    Ctx& ctx_;
    Zone zone_ = kNone;

    TextField field_;
    CustomRudiment typed_;          // what the field's text makes, while it parses
    ParseError error_;              // why it does not parse, offset -1 while it does
    std::int32_t typedPerBeat_ = 4; // the stepper's value while typing
    bool changed_ = false;          // typed or stepped since the field opened
    bool refused_ = false;          // keeping was asked for a text that does not parse
    std::string note_;              // the field's last refusal, until the next change
    std::string droppedOn_; // the name shown when a text with an error was dropped, until used
};

} // namespace plok::editor
