#include "editor/drag_tile.h"

#include "editor/lanes.h"
#include "editor/look/arrow_head.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "editor/look/text_fit.h"
#include "engine/export.h"
#include "files/export_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plok::editor {
namespace {

constexpr Ink kMiniatureInk{look::kOnAccent,
                            look::kOnAccent,
                            look::kMiniatureBar,
                            look::kMiniatureBeat,
                            look::kMiniatureLane,
                            look::kMiniatureTick,
                            false};

// The text broken after its separators into lines that each fit width; a piece wider than the
// width is broken where it must.
std::vector<std::string> breakAfter(const std::string& text, const char* separators,
                                    const ui::Font& font, float width) {
    std::vector<std::string> lines{""};
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, from), text.size() - 1);
        const std::string piece = text.substr(from, end + 1 - from);
        from = end + 1;
        if (!lines.back().empty() && font.nativeStringWidth(lines.back() + piece) > width)
            lines.emplace_back();
        for (const char c : piece) {
            if (!lines.back().empty() && font.nativeStringWidth(lines.back() + c) > width)
                lines.emplace_back();
            lines.back() += c;
        }
    }
    return lines;
}

// The folder with the home folder written as "~", as a shell would.
std::string shortFolder(const std::filesystem::path& folder) {
    const char* home = std::getenv("HOME");
    const std::string text = folder.string();
    if (!home || !*home || text.rfind(home, 0) != 0) return text;
    const std::string rest = text.substr(std::strlen(home));
    return rest.empty() || rest[0] == '/' ? "~" + rest : text;
}

} // namespace

DragTile::DragTile(Ctx& ctx) : ctx_(ctx) {}

DragTile::~DragTile() = default;

void DragTile::draw(ui::Canvas& canvas) {
    const float d = unit();
    const float w = width();
    const float y0 = height() - 30 * d;
    look::raisedPanel(canvas, 0, 0, w, height(), 6 * d, d);

    const float left = (w - 100 * d) / 2;
    const float top = 12 * d;
    canvas.setColor(look::kCartridge);
    canvas.roundedRectangle(left, top, 100 * d, 62 * d, 5 * d);
    canvas.setColor(look::kCartridgeBorder);
    canvas.roundedRectangleBorder(left + 3 * d, top + 3 * d, 94 * d, 56 * d, 3 * d, d);
    drawMiniature(canvas, left, top);

    canvas.setColor(hovered() ? look::kYellow : look::kInk);
    canvas.text("DRAG .MID", look::monoFont(12 * d), ui::Justification::Centre, 0, 84 * d, w,
                16 * d);
    drawLoopRow(canvas, y0);

    const std::vector<std::string> saved = savedLines();
    if (statusFrames_ == 0 && hovered() && saved.empty()) {
        canvas.setColor(look::kDim);
        canvas.text("click saves to Documents", look::monoFont(8.5f * d), ui::Justification::Centre,
                    0, y0 - 16 * d, w, 12 * d);
    }
    if (!saved.empty()) {
        canvas.setColor(status_ == "SAVED" ? look::kYellow : look::kError);
        canvas.roundedRectangle(8 * d, 8 * d, w - 16 * d, y0 - 11 * d, 7.5f * d);
        canvas.setColor(look::kOnAccent);
        for (std::size_t i = 0; i < saved.size(); ++i)
            canvas.text(saved[i], look::monoFont(9.5f * d), ui::Justification::Centre, 10 * d,
                        (12 + 11 * float(i)) * d, w - 20 * d, 11 * d);
    } else if (statusFrames_ >= 1) {
        canvas.setColor(look::kYellow);
        canvas.roundedRectangle(10 * d, y0 - 18 * d, w - 20 * d, 15 * d, 7.5f * d);
        canvas.setColor(look::kOnAccent);
        canvas.text(status_, look::monoFont(8.5f * d), ui::Justification::Centre, 10 * d,
                    y0 - 18 * d, w - 20 * d, 15 * d);
    }
    if (statusFrames_ >= 1) {
        --statusFrames_; // the pill counts drawn frames
        redraw();
    }
}

std::vector<std::string> DragTile::savedLines() const {
    const bool saved = status_ == "SAVED";
    if ((!saved && status_ != "NOT SAVED") || (statusFrames_ == 0 && !pointedSinceSave_)) return {};
    const ui::Font font = look::monoFont(9.5f * unit());
    const float room = width() - 20 * unit();
    if (!saved) {
        std::vector<std::string> lines = look::wrap(failure_, font, room, 8);
        lines.insert(lines.begin(), "NOT SAVED");
        return lines;
    }
    std::vector<std::string> lines = breakAfter(savedName_, "-_.", font, room);
    lines.insert(lines.begin(), "SAVED");
    if (!hovered()) return lines;
    lines.push_back("IN");
    for (const std::string& line : breakAfter(savedFolder_, "/", font, room))
        lines.push_back(line);
    lines.resize(std::min<std::size_t>(lines.size(), 9)); // the panel's room
    return lines;
}

void DragTile::hoverChanged() {
    if (!hovered()) pointedSinceSave_ = false;
    redraw();
}

void DragTile::drawMiniature(ui::Canvas& canvas, float left, float top) {
    compile(ctx_.settings(), 0, pattern_, scratch_);
    if (pattern_.length <= 0) return;
    const float d = unit();
    const int lanes = std::max(1, lanesOf(pattern_).count);
    const LaneBox box{left + 8.6f * d, top + 8 * d, (92 - 8.6f) * d, 46 * d / float(lanes)};
    drawLanes(canvas, pattern_, box, 0.55f * d, false, kMiniatureInk, false, Flash{});
}

void DragTile::drawLoopRow(ui::Canvas& canvas, float y0) {
    const float d = unit();
    const float w = width();
    const float mid = y0 + 8 * d;
    canvas.setColor(look::kRule);
    look::arrowHead(canvas, 14 * d, mid, 6 * d, 12 * d);
    look::arrowHead(canvas, w - 14 * d, mid, -6 * d, 12 * d);

    const int loops = int(ctx_.value(kParamExportLoops));
    char text[24];
    std::snprintf(text, sizeof text, "%d LOOP%s", loops, loops == 1 ? "" : "S");
    canvas.setColor(look::kInk);
    canvas.text(text, look::monoFont(10.5f * d), ui::Justification::Centre, 0, y0, w, 16 * d);
}

void DragTile::frameTick() {
    if (const char* end = drag_.follow(*this)) showStatus(end, kDragStatusFrames);
}

void DragTile::mouseDown(const ui::MouseEvent& event) {
    if (event.position.y > height() - 34 * unit()) {
        changeLoops(event.position.x < width() / 2 ? -1 : 1);
        return;
    }
    pressed_ = true;
    dragStarted_ = false;
    pressedAt_ = event.windowPosition;
}

void DragTile::mouseDrag(const ui::MouseEvent& event) {
    if (!pressed_ || dragStarted_) return;
    const float dx = event.windowPosition.x - pressedAt_.x;
    const float dy = event.windowPosition.y - pressedAt_.y;
    const float s = displayScale();
    if (dx * dx + dy * dy >= 36 * s * s) startDrag();
}

void DragTile::mouseUp(const ui::MouseEvent&) {
    if (pressed_ && !dragStarted_) save();
    pressed_ = false;
}

// The export runs in the plug-in, on a later turn of the main thread: what it did comes back
// through showExport.
void DragTile::save() {
    ctx_.change(kParamExportMidi, 1.0);
    showStatus("SAVING", kClickStatusFrames);
}

void DragTile::showExport(const ExportOutcome& outcome) {
    if (outcome.written)
        showWritten(outcome.file, outcome.folder);
    else
        showFailed(outcome.reason);
}

void DragTile::showSaved(const std::string& name) {
    showWritten(name, files::exportFolder());
}

void DragTile::showWritten(const std::string& name, const std::filesystem::path& folder) {
    savedName_ = name;
    savedFolder_ = shortFolder(folder);
    showStatus("SAVED", kClickStatusFrames);
    pointedSinceSave_ = hovered();
}

void DragTile::showFailed(const std::string& why) {
    failure_ = why;
    showStatus("NOT SAVED", kClickStatusFrames);
    pointedSinceSave_ = hovered();
}

bool DragTile::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus() || event.control) return false;
    switch (event.key) {
    case ui::Key::kLeft:
    case ui::Key::kDown:
        changeLoops(-1);
        return true;
    case ui::Key::kRight:
    case ui::Key::kUp:
        changeLoops(1);
        return true;
    default:
        if (!event.activates()) return false;
        save();
        return true;
    }
}

ui::FocusOutline DragTile::focusOutline(int) const {
    return {localBounds(), 6 * unit()};
}

void DragTile::mouseWheel(const ui::MouseEvent& event) {
    if (event.wheelDeltaY > 0)
        changeLoops(1);
    else if (event.wheelDeltaY < 0)
        changeLoops(-1);
}

void DragTile::changeLoops(int delta) {
    const int loops = int(ctx_.value(kParamExportLoops));
    const ParamDesc& range = kParamDescs[kParamExportLoops];
    const int next = std::clamp(loops + delta, int(range.min), int(range.max));
    if (next != loops) ctx_.change(kParamExportLoops, next);
    redraw();
}

// Renders and writes the file as the export would, at the tempo the host plays, then drags it.
// A file that cannot be written (or rendered) skips the drag without a word.
void DragTile::startDrag() {
    dragStarted_ = true;
    pressed_ = false;
    std::filesystem::path file;
    try {
        const double bpm = ctx_.view.tempo.load(std::memory_order_relaxed);
        const ExportedFile exported =
            renderExport(ctx_.params, ctx_.customs, bpm, presetName ? presetName() : "");
        file = files::writeDragFile(exported.name, exported.bytes);
    } catch (...) {
        file.clear();
    }
    if (!file.empty()) dragOut(file.string());
    redraw();
}

void DragTile::dragOut(const std::string& path) {
    if (!drag_.start(*this, path)) showStatus("CANCELLED", kDragStatusFrames);
}

void DragTile::showStatus(const char* text, int frames) {
    status_ = text;
    statusFrames_ = frames;
    redraw();
}

} // namespace plok::editor
