#include "editor/preset_pane.h"

#include "editor/lanes.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "editor/look/text_fit.h"
#include "editor/look/upper_case.h"
#include "engine/custom.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace plok::editor {
namespace {

using namespace look;
using ui::Justification;

// The notes shown before "and N more", and the lines each may take.
constexpr std::size_t kNotesShown = 3;
constexpr int kLinesPerNote = 2;
constexpr float kNoteLinePitch = 13.0f;

} // namespace

void PresetPane::show(int preset, int problem) {
    preset_ = preset;
    problem_ = problem;
}

void PresetPane::heading(ui::Canvas& canvas, const std::string& name, const std::string& category,
                         const char* kind) {
    const float u = ctx_.unit;
    const float w = width() - 24.0f * u;
    const ui::Font title = displayFont(16.0f * u);
    const ui::Font small = monoFont(9.5f * u);
    canvas.setColor(kInk);
    canvas.text(fit(name, title, w), title, Justification::Left, 12.0f * u, 10.0f * u, w,
                22.0f * u);
    canvas.setColor(kTeal);
    canvas.text(fit(upperCase(category) + " \u00b7 " + kind, small, w), small, Justification::Left,
                12.0f * u, 36.0f * u, w, 12.0f * u);
}

void PresetPane::paragraph(ui::Canvas& canvas, const std::string& text, std::uint32_t colour) {
    const float u = ctx_.unit;
    const float w = width() - 24.0f * u;
    const ui::Font body = displayFont(12.0f * u);
    canvas.setColor(colour);
    const std::vector<std::string> lines = wrap(text, body, w, 4);
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas.text(lines[i], body, Justification::Left, 12.0f * u, (56.0f + 17.0f * float(i)) * u,
                    w, 16.0f * u);
}

void PresetPane::draw(ui::Canvas& canvas) {
    const float u = ctx_.unit;
    raisedPanel(canvas, 0.0f, 0.0f, width(), height(), 6.0f * u, u);
    if (problem_ >= 0 && problem_ < int(catalog_.problems().size())) {
        const files::UserPresetFile& file = catalog_.problems()[std::size_t(problem_)];
        heading(canvas, file.name, file.category, "NOT LOADED");
        paragraph(canvas, file.problem, kError);
        return;
    }
    const Preset* preset = catalog_.preset(preset_);
    if (!preset) {
        paragraph(canvas, "Point at a preset to see what it plays.", kDim);
        return;
    }
    const files::PresetListing& listing = catalog_.presets()[std::size_t(preset_)];
    heading(canvas, listing.name, listing.category, listing.factory ? "FACTORY" : "USER");
    if (listing.about.empty())
        paragraph(canvas, "No description.", kDim);
    else
        paragraph(canvas, listing.about, kInk);
    drawPattern(canvas, *preset, listing.text, drawNotes(canvas, listing.notes));
}

// At the pane's foot; returns the top of what it drew (the pane's foot when there are no notes).
// A note already made of "and N more" (the reader's own count) adds to the count shown.
float PresetPane::drawNotes(ui::Canvas& canvas, const std::vector<std::string>& notes) {
    const float u = ctx_.unit;
    if (notes.empty()) return height() - 8.0f * u;
    const float w = width() - 24.0f * u;
    const ui::Font small = monoFont(9.0f * u);
    struct Line {
        std::string text;
        bool first; // of its note; the others are indented under it
    };
    std::vector<Line> lines;
    std::size_t shown = 0;
    for (; shown < std::min(notes.size(), kNotesShown); ++shown) {
        if (notes[shown].rfind("and ", 0) == 0) break;
        const std::vector<std::string> wrapped =
            wrap(notes[shown], small, w - 8.0f * u, kLinesPerNote);
        for (std::size_t i = 0; i < wrapped.size(); ++i)
            lines.push_back({wrapped[i], i == 0});
    }
    int more = 0;
    for (std::size_t i = shown; i < notes.size(); ++i) {
        const std::string& note = notes[i];
        more += note.rfind("and ", 0) == 0 ? std::atoi(note.c_str() + 4) : 1;
    }
    const int rows = int(lines.size()) + 1 + (more > 0 ? 1 : 0);
    const float top = height() - (12.0f + kNoteLinePitch * float(rows)) * u;
    canvas.setColor(kError);
    canvas.text("NOT LOADED AS WRITTEN", small, Justification::Left, 12.0f * u, top, w,
                kNoteLinePitch * u);
    float y = top + kNoteLinePitch * u;
    for (const Line& line : lines) {
        canvas.setColor(line.first ? kInk : kDim);
        canvas.text(line.text, small, Justification::Left, (line.first ? 12.0f : 20.0f) * u, y, w,
                    kNoteLinePitch * u);
        y += kNoteLinePitch * u;
    }
    if (more > 0) {
        canvas.setColor(kDim);
        canvas.text("and " + std::to_string(more) + " more", small, Justification::Left, 12.0f * u,
                    y, w, kNoteLinePitch * u);
    }
    return top;
}

// The first loop the preset plays, with the set-up values as they are now, down to bottom.
void PresetPane::drawPattern(ui::Canvas& canvas, const Preset& preset, const std::string& text,
                             float bottom) {
    const float u = ctx_.unit;
    if (text != patternOf_) {
        Params params;
        for (std::uint32_t id = 0; id < kParamCount; ++id)
            applyParam(params, id, isSetupParam(id) ? ctx_.value(id) : preset.values[id]);
        compile(withCustoms(params.settings(), preset.customs), 0, *pattern_, *scratch_);
        patternOf_ = text;
    }
    const float top = 136.0f * u;
    const int lanes = std::max(lanesOf(*pattern_).count, 1);
    const float laneHeight =
        std::max(std::min((bottom - 8.0f * u - top) / float(lanes), 40.0f * u), 4.0f * u);
    drawLanes(canvas, *pattern_, {16.0f * u, top, width() - 32.0f * u, laneHeight}, u, false, Ink{},
              false, Flash{});
}

} // namespace plok::editor
