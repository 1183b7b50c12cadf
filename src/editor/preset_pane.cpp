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
#include <vector>

namespace plok::editor {
namespace {

using namespace look;
using ui::Justification;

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
    drawPattern(canvas, *preset, listing.text);
}

// The first loop the preset plays, with the set-up values as they are now.
void PresetPane::drawPattern(ui::Canvas& canvas, const Preset& preset, const std::string& text) {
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
    const float laneHeight = std::min((height() - 16.0f * u - top) / float(lanes), 40.0f * u);
    drawLanes(canvas, *pattern_, {16.0f * u, top, width() - 32.0f * u, laneHeight}, u, false, Ink{},
              false, Flash{});
}

} // namespace plok::editor
