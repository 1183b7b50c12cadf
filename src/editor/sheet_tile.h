// The sheet tile: a slim row under the drag tile that turns the current settings into a drum
// sheet (MusicXML, named like the MIDI export with ".musicxml"). A click, or Space or Enter while
// it has the focus, writes the sheet of the Export loops into the export folder; dragging from
// it writes the sheet into the private drag folder and drags it out of the editor, as the drag
// tile drags the MIDI file. The sheet needs no audio, so the tile writes it itself.
//
// What a save did is told through onSaved (the file's name) or onFailed (why nothing was
// written, one sentence); the face shows both on the drag tile's panel. The row itself flashes
// a short status: SAVED, NOT SAVED, DROPPED or CANCELLED.
//
// Main thread only. The drag runs on a thread of its own, as the drag tile's does.
#pragma once

#include "editor/ctx.h"
#include "editor/file_drag.h"
#include "files/export_files.h"
#include "ui/frame.h"

#include <functional>
#include <string>

namespace plok::editor {

class SheetTile : public ui::Frame {
  public:
    static constexpr int kStatusFrames = 90;

    explicit SheetTile(Ctx& ctx) : ctx_(ctx) {}

    std::function<void(const std::string& name)> onSaved;
    std::function<void(const std::string& why)> onFailed;
    // The loaded preset's name while the values are still the preset's, else empty: the sheet's
    // title carries it. None: no name.
    std::function<std::string()> presetName;

    // "SAVED", "NOT SAVED", "DROPPED", "CANCELLED", or empty; shown while statusFrames() is
    // above 0.
    const std::string& status() const { return status_; }
    int statusFrames() const { return statusFrames_; }
    bool isDragging() const { return drag_.isDragging(); }

    void draw(ui::Canvas& canvas) override;
    void frameTick() override;
    void hoverChanged() override { redraw(); }
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseUp(const ui::MouseEvent& event) override;
    void mouseDrag(const ui::MouseEvent& event) override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override { return "SPACE/ENTER SAVES THE SHEET (.MUSICXML)"; }

  private:
    std::string sheetName() const;
    files::FileContent sheetContent(std::string& error) const;
    void save();
    void startDrag();
    void showStatus(const char* text, int frames);
    float unit() const { return ctx_.unit; }

    Ctx& ctx_;
    FileDrag drag_;
    bool pressed_ = false;
    bool dragStarted_ = false;
    ui::Point pressedAt_; // window position of the press
    std::string status_;
    int statusFrames_ = 0;
};

} // namespace plok::editor
