#include "editor/sheet_tile.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "engine/export.h"
#include "engine/render.h"
#include "engine/sheet.h"
#include "files/export_files.h"

#include <new>

namespace plok::editor {
void SheetTile::draw(ui::Canvas& canvas) {
    const float d = unit();
    const float w = width();
    const float h = height();
    look::raisedPanel(canvas, 0, 0, w, h, 6 * d, d);
    if (statusFrames_ >= 1) {
        canvas.setColor(status_ == "NOT SAVED" ? look::kError : look::kYellow);
        canvas.roundedRectangle(4 * d, 4 * d, w - 8 * d, h - 8 * d, (h - 8 * d) / 2);
        canvas.setColor(look::kOnAccent);
        canvas.text(status_, look::monoFont(9.5f * d), ui::Justification::Centre, 0, 0, w, h);
        --statusFrames_; // the status counts drawn frames
        redraw();
        return;
    }
    canvas.setColor(hovered() ? look::kYellow : look::kInk);
    canvas.text("SHEET .MUSICXML", look::monoFont(10.5f * d), ui::Justification::Centre, 0, 0, w,
                h);
}

void SheetTile::frameTick() {
    if (const char* end = drag_.follow(*this)) showStatus(end, kStatusFrames);
}

void SheetTile::mouseDown(const ui::MouseEvent& event) {
    pressed_ = true;
    dragStarted_ = false;
    pressedAt_ = event.windowPosition;
}

void SheetTile::mouseDrag(const ui::MouseEvent& event) {
    if (!pressed_ || dragStarted_) return;
    const float dx = event.windowPosition.x - pressedAt_.x;
    const float dy = event.windowPosition.y - pressedAt_.y;
    const float s = displayScale();
    if (dx * dx + dy * dy >= 36 * s * s) startDrag();
}

void SheetTile::mouseUp(const ui::MouseEvent&) {
    if (pressed_ && !dragStarted_) save();
    pressed_ = false;
}

bool SheetTile::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus() || event.control || !event.activates()) return false;
    save();
    return true;
}

ui::FocusOutline SheetTile::focusOutline(int) const {
    return {localBounds(), 6 * unit()};
}

std::string SheetTile::sheetName() const {
    return fileStem(ctx_.settings()) + ".musicxml";
}

// The sheet of the Export loops of what plays (the own rudiments included), at the tempo the
// host plays, as the MIDI export renders it, handed to the file as it is written. error says
// why when it cannot be written; the file is then left as it was.
files::FileContent SheetTile::sheetContent(std::string& error) const {
    return [this, &error](const files::PieceSink& put) {
        const double bpm = ctx_.view.tempo.load(std::memory_order_relaxed);
        try {
            error = sheetOf(ctx_.params, ctx_.settings(), bpm, exportShape(ctx_.params, bpm).loops,
                            put, presetName ? presetName() : "");
        } catch (const std::bad_alloc&) {
            error = "Not enough memory for the sheet.";
        }
        return error.empty();
    };
}

void SheetTile::save() {
    std::string error;
    std::string why;
    if (!files::writeExportFile(sheetName(), sheetContent(error), &why) && error.empty())
        error = "The export folder cannot be written: " + why + ".";
    if (error.empty()) {
        showStatus("SAVED", kStatusFrames);
        if (onSaved) onSaved(sheetName());
    } else {
        showStatus("NOT SAVED", kStatusFrames);
        if (onFailed) onFailed(error);
    }
}

// Writes the sheet into the drag folder, then drags it. A sheet that cannot be written says why
// as a save does.
void SheetTile::startDrag() {
    dragStarted_ = true;
    pressed_ = false;
    std::string error;
    std::filesystem::path file;
    try {
        file = files::writeDragFile(sheetName(), sheetContent(error));
    } catch (const std::bad_alloc&) {
        file.clear(); // not written: nothing to drag
    }
    if (!error.empty()) {
        showStatus("NOT SAVED", kStatusFrames);
        if (onFailed) onFailed(error);
        return;
    }
    if (file.empty() || !drag_.start(*this, file.string())) showStatus("CANCELLED", kStatusFrames);
    redraw();
}

void SheetTile::showStatus(const char* text, int frames) {
    status_ = text;
    statusFrames_ = frames;
    redraw();
}

} // namespace plok::editor
