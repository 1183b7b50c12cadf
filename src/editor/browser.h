// The library browser: a full-width overlay that shows one family of the library as a grid of
// cards, each with its pattern in lanes. A click auditions an entry (the rudiment changes at once,
// so the plug-in plays it, in place of the card's own rudiment if it had one), a double click or
// "KEEP" keeps it, "CLOSE" puts back the rudiment, library entry or own, that was set when the
// browser opened. The family tabs carry the switches of Roll styles.
//
// Open, it takes the focus, on the card of the current entry. Its focus stops are the family
// tabs, the cards of the shown page, KEEP and CLOSE (parts, in that order). On a card the arrows
// move between the cards, auditioning each as a click does (turning the page past its ends),
// Space auditions and Enter keeps; on a tab Left and Right move between the tabs and Space or
// Enter shows its family; Space or Enter presses KEEP and CLOSE; Escape closes as CLOSE does.
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "engine/library.h"
#include "engine/pattern.h"
#include "ui/frame.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace plok::editor {

class Browser : public ui::Frame {
  public:
    static constexpr int kPerPage = 18;
    // The focus parts: kFamilyCount tabs, then the page's card slots, then KEEP and CLOSE.
    static constexpr int kCardPart = kFamilyCount;
    static constexpr int kKeepPart = kCardPart + kPerPage;
    static constexpr int kClosePart = kKeepPart + 1;

    // Starts hidden.
    explicit Browser(Ctx& ctx);

    // Shows the browser for rudiment param (0 = A, 1 = B) on the family and page of its current
    // entry, remembering that entry for "CLOSE".
    void open(std::uint32_t param);
    // Hides the browser and keeps the rudiment as it is (the face's page switch).
    void close();
    // Called after KEEP, CLOSE, a double click, Enter or Escape closed the browser, with its
    // rudiment parameter.
    std::function<void(std::uint32_t param)> onClosed;

    // The focus stops in order.
    std::vector<int> focusParts() const;

    void draw(ui::Canvas& canvas) override;
    void frameTick() override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseMove(const ui::MouseEvent& event) override;
    void hoverChanged() override;
    void mouseWheel(const ui::MouseEvent& event) override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override;

  private:
    // The library indexes of the shown family, in library order.
    struct Entries {
        int index[kLibrarySize];
        int count = 0;
    };
    Entries familyEntries() const;
    int pageCount() const;
    ui::Rect cell(int k) const;
    int entryAt(ui::Point p) const;
    int slotAt(ui::Point p) const; // the card slot under p, -1 for none
    int slotsShown() const;
    int slotOf(int entry) const; // the slot of a library entry on the shown page, -1 for none
    void audition(int slot);
    void moveToCard(int slot);
    void finish(bool keep);
    static constexpr float kTabGap = 4.0f; // between the family tabs, in units
    ui::Rect tabBox(int family) const;
    int tabAt(ui::Point p) const; // the family tab under p, -1 for none
    int dotAt(ui::Point p) const;
    int current() const;
    void turnPage(int delta);
    void drawHeader(ui::Canvas& canvas, float u);
    void drawTabs(ui::Canvas& canvas, float u);

    Ctx& ctx_;
    Pattern pattern_; // each shown entry, parsed in turn
    std::uint32_t param_ = kParamRudimentA;
    std::int32_t openedWith_ = 0;
    CustomRudiment openedWithCustom_; // the card's own rudiment when the browser opened
    std::int32_t family_ = 0;
    std::int32_t hoverCard_ = -1; // library index under the pointer
    std::int32_t pageIndex_ = 0;
    std::int32_t hoverDot_ = -1; // tab whose Roll styles dot is under the pointer
    bool drewRunning_ = false;
};

// How one entry of the grid is drawn.
struct EntryState {
    bool current = false; // the rudiment now set: yellow outline, and the playhead while running
    bool hovered = false;
    bool running = false;  // the transport runs: marks at full colour, the playhead moves
    double position = 0.0; // beats into the loop, for the playhead
    double tempo = 120.0;
    double rate = 1.0; // the Rate parameter's multiplier
};

// Draws library entry index in the cell box: number and name, "RECONSTRUCTED" when it is not
// attested, and its pattern in lanes, parsed into work. An entry that does not parse shows its
// name over empty lanes.
void drawEntry(ui::Canvas& canvas, const Rudiment& entry, int index, ui::Rect cell, float unit,
               const EntryState& state, Pattern& work);

} // namespace plok::editor
