// A pattern drawn as lanes: one horizontal line per voice with a mark for every stroke, over a
// grid of beats. The pattern view, the library browser's cells and the drag tile's miniature all
// draw their patterns with drawLanes, each with its own box, unit and colours.
//
// Main thread only.
#pragma once

#include "editor/look/palette.h"
#include "engine/pattern.h"
#include "ui/canvas.h"

#include <cstdint>

namespace plok::editor {

// The voices that get a lane, top to bottom: R and L always, then KICK and CALL when the pattern
// has a stroke of that voice.
struct LaneList {
    std::uint8_t voices[4] = {};
    int count = 0;
};
LaneList lanesOf(const Pattern& pattern);

// Lane labels by voice.
inline constexpr const char* kVoice[4] = {"R", "L", "KICK", "CALL"};

// The colours of one drawing. A line colour with zero alpha leaves those lines out, so a drawing
// over another (the hover preview) draws marks only.
struct Ink {
    std::uint32_t mark = look::kInk;      // main strokes: circles, rings and buzz zig-zags
    std::uint32_t grace = look::kTeal;    // grace notes
    std::uint32_t bar = look::kBarLine;   // the left edge, the right edge and every fourth beat
    std::uint32_t beat = look::kBeatLine; // the other beat lines
    std::uint32_t lane = look::kLaneLine; // the line each lane's marks sit on
    std::uint32_t tick = look::kStepTick; // steps between beats
    bool outlined = false;                // every mark as an outline: rings grown by 2 units
};

// The hover preview's ink: marks only, outlined, in kTeal at 85 % opacity.
inline constexpr Ink kPreviewInk{look::kPreviewTeal, look::kPreviewTeal, 0, 0, 0, 0, true};

// Where the lanes go, in the frame's logical pixels: the steps span left .. left + width, lane i
// is centred on top + (i + 0.5) x laneHeight.
struct LaneBox {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float laneHeight = 0.0f;
};

// The yellow flash of marks the playhead has just passed: a mark whose centre lies d logical
// pixels behind playheadX, with 0 <= d < trail, turns towards kYellow by 1 - d / trail and its
// circle grows by up to half. The default flashes nothing.
struct Flash {
    float playheadX = 0.0f;
    float trail = 0.0f;

    float amount(float markX) const {
        const float d = playheadX - markX;
        return d >= 0.0f && d < trail ? 1.0f - d / trail : 0.0f;
    }
};

// The flash behind a playhead that moves pixelsPerBeat per beat at tempo (beats per minute,
// taken as at least 30): the trail is what it covers in 0.16 seconds, at least 6 units.
Flash flashBehind(float playheadX, float pixelsPerBeat, double tempo, float unit);

// Draws the grid, the lanes of lanesOf(pattern) and their marks. unit scales every size; labels
// draws each lane's name left of the steps; dimmed mixes the marks 30 % towards kBackground (the
// transport is stopped), the flash always starting from the undimmed colour. Draws nothing for
// an empty pattern.
void drawLanes(ui::Canvas& canvas, const Pattern& pattern, const LaneBox& box, float unit,
               bool labels, const Ink& ink, bool dimmed, const Flash& flash);

} // namespace plok::editor
