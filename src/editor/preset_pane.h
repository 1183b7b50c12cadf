// The preset browser's right pane: the pointed preset's name, its category and kind, its
// description and the pattern its first loop plays, and under it the lines of a hand-edited
// preset that did not load as written (the first few with their line numbers and reasons, then
// how many more); or, for a user file that is no preset, its name and why it is not loaded. The
// browser says what to show before each of its draws.
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "editor/preset_catalog.h"
#include "engine/compiler.h"
#include "engine/pattern.h"
#include "ui/frame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plok::editor {

class PresetPane : public ui::Frame {
  public:
    PresetPane(Ctx& ctx, PresetCatalog& catalog) : ctx_(ctx), catalog_(catalog) {}

    // Shows the catalog's preset index, or else its file with a problem index (-1: neither).
    void show(int preset, int problem);

    void draw(ui::Canvas& canvas) override;

  private:
    void heading(ui::Canvas& canvas, const std::string& name, const std::string& category,
                 const char* kind);
    void paragraph(ui::Canvas& canvas, const std::string& text, std::uint32_t colour);
    void drawPattern(ui::Canvas& canvas, const Preset& preset, const std::string& text,
                     float bottom);
    float drawNotes(ui::Canvas& canvas, const std::vector<std::string>& notes);

    Ctx& ctx_;
    PresetCatalog& catalog_;
    int preset_ = -1;
    int problem_ = -1;
    // The shown preset's pattern, compiled again only when its text changes.
    std::unique_ptr<Pattern> pattern_ = std::make_unique<Pattern>();
    std::unique_ptr<Scratch> scratch_ = std::make_unique<Scratch>();
    std::string patternOf_;
};

} // namespace plok::editor
