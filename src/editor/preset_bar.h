// The preset bar in the header: "‹ CATEGORY · NAME ›" for the loaded preset ("NO PRESET" for
// none, "(deleted)" after the name of one no longer listed), with a yellow dot after the name
// while any value a preset holds differs from the loaded preset's. The arrows load the previous
// or the next preset in the browser's order, wrapping from the last to the first and back (from
// a deleted preset, those around the place it had); each load can be undone. A click on the name
// opens the preset browser.
//
// Its focus stops are the previous arrow, the name and the next arrow (parts 0, 1 and 2): Space
// or Enter presses the focused one, Left or Right step from any of them, and Ctrl+Z undoes the
// last roll or preset load.
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "editor/preset_catalog.h"
#include "editor/undo_list.h"
#include "ui/frame.h"

#include <functional>
#include <string>

namespace plok::editor {

class PresetBar : public ui::Frame {
  public:
    static constexpr int kPreviousPart = 0;
    static constexpr int kNamePart = 1;
    static constexpr int kNextPart = 2;

    PresetBar(Ctx& ctx, PresetCatalog& catalog, UndoList& undo)
        : ctx_(ctx), catalog_(catalog), undo_(undo) {}

    std::function<void()> onOpen; // a click on the name

    // The loaded preset as the bar names it: "CATEGORY · NAME", "CATEGORY · NAME (deleted)" or
    // "NO PRESET".
    std::string shownText() const;
    // Whether the loaded preset is named but no longer listed (its file was deleted).
    bool deleted() const;
    // Whether a value a preset holds differs from the loaded preset's (false when none is
    // loaded or it is not listed).
    bool modified() const;
    // Loads the preset delta places from the loaded one in browser order, wrapping; from a
    // deleted one, from its place; from no preset, the first (or the last, for a step back).
    void step(int delta);

    void draw(ui::Canvas& canvas) override;
    void hoverChanged() override;
    void mouseMove(const ui::MouseEvent& event) override;
    void mouseDown(const ui::MouseEvent& event) override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override;

  private:
    int partAt(float x) const;
    void press(int part);

    Ctx& ctx_;
    PresetCatalog& catalog_;
    UndoList& undo_;
    int hoverPart_ = -1;
};

} // namespace plok::editor
