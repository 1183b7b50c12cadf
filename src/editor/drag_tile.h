// The drag tile: turns the current settings into a MIDI file. Dragging from the tile renders
// the Export loops, writes the file into the private drag folder and drags it out of the editor
// (it stays in the folder after the drop); a plain click asks the plug-in to export into the
// export folder instead. The arrows of its bottom row, and the wheel, set Export loops. A
// cartridge in the middle shows the first loop in miniature. Focused, the arrow keys set Export
// loops and Space or Enter saves as a click does; there is no drag from the keyboard.
//
// A click asks the plug-in to save, and the tile says SAVING until the plug-in tells what the
// export did (showExport), also for an export the host started. Once the file is written, a
// panel over the cartridge names the file, and while the pointer is on the tile also the folder;
// it stays while the pointer stays after the save. An export that wrote nothing shows NOT SAVED
// and why on the same panel, as do the sheet tile's saves.
//
// Main thread only. The drag itself runs on a thread of its own, on the display of the editor
// window that holds the tile (found through the tile's parents when the drag starts); the tile
// learns the drag's end in its frameTick, and ends a drag whose window was closed.
#pragma once

#include "bridge/export_outcome.h"
#include "editor/ctx.h"
#include "editor/file_drag.h"
#include "engine/compiler.h"
#include "engine/pattern.h"
#include "ui/frame.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace plok::editor {

class DragTile : public ui::Frame {
  public:
    // How many drawn frames the status pill stays up.
    static constexpr int kDragStatusFrames = 60;
    static constexpr int kClickStatusFrames = 90;

    explicit DragTile(Ctx& ctx);
    // Ends a drag still running: the target is told it left, the pointer and the keyboard are
    // released.
    ~DragTile() override;

    // The loaded preset's name while the values are still the preset's, else empty: the
    // dragged file's track carries it. None: no name.
    std::function<std::string()> presetName;

    // "DROPPED", "CANCELLED", "SAVING", "SAVED", "NOT SAVED", or empty; shown while
    // statusFrames() > 0.
    const std::string& status() const { return status_; }
    int statusFrames() const { return statusFrames_; }
    // The lines of the panel shown after a save ("SAVED", the file's name, and while the pointer
    // is on the tile "IN" and its folder), or after a failed one ("NOT SAVED" and why, broken
    // between words), each fitting the panel; empty while it is not shown.
    std::vector<std::string> savedLines() const;
    // Shows the panel for what the plug-in's export did.
    void showExport(const ExportOutcome& outcome);
    // Shows the panel for a file another widget saved into the export folder, or for why it
    // saved nothing.
    void showSaved(const std::string& name);
    void showFailed(const std::string& why);
    bool isDragging() const { return drag_.isDragging(); }

    void draw(ui::Canvas& canvas) override;
    void frameTick() override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseUp(const ui::MouseEvent& event) override;
    void mouseDrag(const ui::MouseEvent& event) override;
    void mouseWheel(const ui::MouseEvent& event) override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override { return "\u2190/\u2192 LOOPS   SPACE/ENTER SAVES"; }

  private:
    void drawMiniature(ui::Canvas& canvas, float left, float top);
    void drawLoopRow(ui::Canvas& canvas, float y0);
    void startDrag();
    void dragOut(const std::string& path);
    void changeLoops(int delta);
    void save();
    void showStatus(const char* text, int frames);
    void showWritten(const std::string& name, const std::filesystem::path& folder);
    void hoverChanged() override;
    float unit() const { return ctx_.unit; }

    Ctx& ctx_;
    Pattern pattern_;
    Scratch scratch_;
    FileDrag drag_;
    bool pressed_ = false;
    bool dragStarted_ = false;
    ui::Point pressedAt_; // window position of the press
    std::string status_;
    int statusFrames_ = 0;
    std::string savedName_; // the last file saved, and its folder
    std::string savedFolder_;
    std::string failure_;           // why the last save wrote nothing
    bool pointedSinceSave_ = false; // the pointer has stayed on the tile since the save
};

} // namespace plok::editor
