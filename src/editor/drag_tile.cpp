#include "editor/drag_tile.h"

#include "editor/lanes.h"
#include "editor/look/arrow_head.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "engine/export.h"
#include "files/export_files.h"
#include "ui/window.h"

#include <algorithm>
#include <cstdio>

namespace plok::editor {
namespace {

constexpr Ink kMiniatureInk{look::kOnAccent,
                            look::kOnAccent,
                            look::kMiniatureBar,
                            look::kMiniatureBeat,
                            look::kMiniatureLane,
                            look::kMiniatureTick,
                            false};

ui::Window* windowOf(ui::Frame& frame) {
    ui::Frame* root = &frame;
    while (root->parent())
        root = root->parent();
    return dynamic_cast<ui::Window*>(root);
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

    if (statusFrames_ == 0 && hovered()) {
        canvas.setColor(look::kDim);
        canvas.text("click saves to Documents", look::monoFont(8.5f * d), ui::Justification::Centre,
                    0, y0 - 16 * d, w, 12 * d);
    }
    if (statusFrames_ >= 1) {
        canvas.setColor(look::kYellow);
        canvas.roundedRectangle(10 * d, y0 - 18 * d, w - 20 * d, 15 * d, 7.5f * d);
        canvas.setColor(look::kOnAccent);
        canvas.text(status_, look::monoFont(8.5f * d), ui::Justification::Centre, 10 * d,
                    y0 - 18 * d, w - 20 * d, 15 * d);
        --statusFrames_; // the pill counts drawn frames
        redraw();
    }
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
    if (!dragSource_.isDragging()) return;
    const ui::Window* window = windowOf(*this);
    if (!window || !window->isShown()) dragSource_.cancel(); // the editor closed under the drag
    switch (dragSource_.takeEnd()) {
    case dragout::DragEnd::kDropped:
        showStatus("DROPPED", kDragStatusFrames);
        break;
    case dragout::DragEnd::kCancelled:
        showStatus("CANCELLED", kDragStatusFrames);
        break;
    case dragout::DragEnd::kNone:
        break;
    }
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

void DragTile::save() {
    ctx_.change(kParamExportMidi, 1.0);
    showStatus("SAVED", kClickStatusFrames);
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
        const ExportedFile exported = renderExport(ctx_.params, ctx_.customs, bpm);
        file = files::writeDragFile(exported.name, exported.bytes);
    } catch (...) {
        file.clear();
    }
    if (!file.empty()) dragOut(file.string());
    redraw();
}

void DragTile::dragOut(const std::string& path) {
    ui::Window* window = windowOf(*this);
    bool started = false;
    if (window && window->isShown() && !dragSource_.isDragging()) {
        window->releasePointer();
        started = dragSource_.start(window->displayName(), path);
    }
    if (!started) showStatus("CANCELLED", kDragStatusFrames);
}

void DragTile::showStatus(const char* text, int frames) {
    status_ = text;
    statusFrames_ = frames;
    redraw();
}

} // namespace plok::editor
