#include "editor/lanes.h"

#include "editor/look/fonts.h"

#include <algorithm>
#include <cmath>

namespace plok::editor {
namespace {

using look::kBackground;
using look::kDim;
using look::kYellow;

bool visible(std::uint32_t argb) {
    return (argb >> 24) != 0;
}

// Each channel, alpha included, moved the fraction t of the way from one colour to the other.
std::uint32_t mix(std::uint32_t from, std::uint32_t to, float t) {
    std::uint32_t out = 0;
    for (int shift : {24, 16, 8, 0}) {
        const float a = float((from >> shift) & 0xFF);
        const float b = float((to >> shift) & 0xFF);
        out |= std::uint32_t(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

std::uint32_t markColour(std::uint32_t base, bool dimmed, float flash) {
    if (flash > 0.0f) return mix(base, kYellow, flash);
    return dimmed ? mix(base, kBackground, 0.3f) : base;
}

// Lines thinner than a device pixel would vanish into anti-aliasing: they get one device pixel,
// and a vertical line starts on a device pixel's edge so that it stays crisp.
float atLeastOnePixel(const ui::Canvas& canvas, float thickness) {
    return std::max(thickness, 1.0f / canvas.displayScale());
}

void verticalLine(ui::Canvas& canvas, float x, float thickness, float top, float height) {
    const float scale = canvas.displayScale();
    const float w = atLeastOnePixel(canvas, thickness);
    canvas.fill(std::round((x - w / 2.0f) * scale) / scale, top, w, height);
}

// The left edge, then a line at every beat boundary within the pattern: bar lines at the right
// edge and every fourth beat when the pattern is a whole number of bars, thinner beat lines
// elsewhere unless beats are too narrow to tell apart.
void drawGrid(ui::Canvas& canvas, const Pattern& pattern, const LaneBox& box, float s, float height,
              float unit, const Ink& ink) {
    const int perBeat = std::max(pattern.perBeat, 1);
    const bool wholeBars = pattern.length % perBeat == 0 && (pattern.length / perBeat) % 4 == 0;
    const bool beatLines = visible(ink.beat) && float(perBeat) * s >= 4.0f * unit;
    if (!visible(ink.bar)) return;
    canvas.setColor(ink.bar);
    verticalLine(canvas, box.left, 1.3f * unit, box.top, height);
    for (int b = 1; b * perBeat <= pattern.length; ++b) {
        const float x = box.left + float(b * perBeat) * s;
        if (b * perBeat == pattern.length || (wholeBars && b % 4 == 0)) {
            canvas.setColor(ink.bar);
            verticalLine(canvas, x, 1.3f * unit, box.top, height);
        } else if (beatLines) {
            canvas.setColor(ink.beat);
            verticalLine(canvas, x, unit, box.top, height);
        }
    }
}

void drawLane(ui::Canvas& canvas, const Pattern& pattern, float y, const LaneBox& box, float s,
              float unit, const Ink& ink) {
    const float extent = float(pattern.length) * s;
    if (visible(ink.lane)) {
        const float t = atLeastOnePixel(canvas, 0.9f * unit);
        canvas.setColor(ink.lane);
        canvas.fill(box.left, y - t / 2.0f, extent, t);
    }
    if (!visible(ink.tick) || s <= 7.0f * unit) return;
    const int perBeat = std::max(pattern.perBeat, 1);
    canvas.setColor(ink.tick);
    for (int step = 1; step <= pattern.length; ++step)
        if (step % perBeat != 0)
            verticalLine(canvas, box.left + float(step) * s, 0.8f * unit, y - 4.0f * unit,
                         8.0f * unit);
}

void ring(ui::Canvas& canvas, float x, float y, float radius, float thickness) {
    canvas.circleBorder(x - radius, y - radius, 2.0f * radius, thickness);
}

void disc(ui::Canvas& canvas, float x, float y, float radius) {
    canvas.circle(x - radius, y - radius, 2.0f * radius);
}

// What a mark needs besides its stroke: the step width, the lane and the colours.
struct MarkContext {
    ui::Canvas& canvas;
    float s;
    float laneHeight;
    float unit;
    const Ink& ink;
    bool dimmed;
    const Flash& flash;
};

void drawMain(const MarkContext& m, const Stroke& stroke, float x, float y) {
    const float f = m.flash.amount(x);
    m.canvas.setColor(markColour(m.ink.mark, m.dimmed, f));
    const float u = m.unit;
    if (stroke.buzz > 0) {
        const float z = std::min(9.0f * u, 0.36f * m.s / float(stroke.div));
        for (int k = 0; k < 4; ++k) {
            const float from = k % 2 == 0 ? y - 3.5f * u : y + 3.5f * u;
            const float to = k % 2 == 0 ? y + 3.5f * u : y - 3.5f * u;
            m.canvas.segment(x - z + float(k) * z / 2.0f, from, x - z + float(k + 1) * z / 2.0f, to,
                             1.5f * u, true);
        }
        return;
    }
    const bool accent = stroke.level == kAccent;
    const float k = accent ? 0.27f : 0.17f;
    float r = std::min(accent ? 9.0f * u : 6.0f * u,
                       std::max(2.2f * u, k * std::min(1.4f * m.laneHeight, m.s)));
    if (stroke.div > 1) r *= 0.8f;
    r *= 1.0f + 0.5f * f;
    if (m.ink.outlined)
        ring(m.canvas, x, y, r + 2.0f * u, 1.2f * u);
    else if (stroke.level == kGhost)
        ring(m.canvas, x, y, r, 1.4f * u);
    else
        disc(m.canvas, x, y, r);
}

void drawGrace(const MarkContext& m, const Stroke& stroke, float anchor, float y) {
    const float x = anchor - float(stroke.grace) * std::min(6.0f * m.unit, 0.22f * m.s);
    const float f = m.flash.amount(x);
    m.canvas.setColor(markColour(m.ink.grace, m.dimmed, f));
    const float r =
        std::max(2.4f * m.unit, std::min(3.4f * m.unit, 0.08f * m.s)) * (1.0f + 0.5f * f);
    if (m.ink.outlined)
        ring(m.canvas, x, y, r, 1.2f * m.unit);
    else
        disc(m.canvas, x, y, r);
}

// Graces sit left of the earliest main stroke of their slot, whatever its voice.
float earliestMain(const Slot& slot) {
    float earliest = 1.0f;
    bool any = false;
    for (int k = 0; k < slot.count; ++k) {
        const Stroke& stroke = slot.strokes[k];
        if (stroke.grace != 0) continue;
        earliest = std::min(earliest, float(stroke.pos) / float(stroke.div));
        any = true;
    }
    return any ? earliest : 0.0f;
}

void drawMarks(const MarkContext& m, const Pattern& pattern, std::uint8_t voice, float left,
               float y) {
    for (int i = 0; i < pattern.length; ++i) {
        const Slot& slot = pattern.slots[i];
        for (int k = 0; k < slot.count; ++k) {
            const Stroke& stroke = slot.strokes[k];
            if (stroke.voice != voice) continue;
            if (stroke.grace == 0) {
                const float offset = (float(stroke.pos) + 0.5f) / float(stroke.div);
                drawMain(m, stroke, left + (float(i) + offset) * m.s, y);
            } else {
                drawGrace(m, stroke, left + (float(i) + earliestMain(slot)) * m.s, y);
            }
        }
    }
}

} // namespace

LaneList lanesOf(const Pattern& pattern) {
    bool has[4] = {true, true, false, false};
    for (int i = 0; i < pattern.length; ++i)
        for (int k = 0; k < pattern.slots[i].count; ++k)
            if (const std::uint8_t v = pattern.slots[i].strokes[k].voice; v < 4) has[v] = true;
    LaneList lanes;
    for (std::uint8_t v = 0; v < 4; ++v)
        if (has[v]) lanes.voices[lanes.count++] = v;
    return lanes;
}

Flash flashBehind(float playheadX, float pixelsPerBeat, double tempo, float unit) {
    const float beatsIn016s = float(0.16 * std::max(tempo, 30.0) / 60.0);
    return {playheadX, std::max(6.0f * unit, beatsIn016s * pixelsPerBeat)};
}

void drawLanes(ui::Canvas& canvas, const Pattern& pattern, const LaneBox& box, float unit,
               bool labels, const Ink& ink, bool dimmed, const Flash& flash) {
    if (pattern.length <= 0) return;
    const LaneList lanes = lanesOf(pattern);
    const float s = box.width / float(pattern.length);
    drawGrid(canvas, pattern, box, s, float(lanes.count) * box.laneHeight, unit, ink);
    const MarkContext marks{canvas, s, box.laneHeight, unit, ink, dimmed, flash};
    for (int i = 0; i < lanes.count; ++i) {
        const float y = box.top + (float(i) + 0.5f) * box.laneHeight;
        if (labels) {
            canvas.setColor(kDim);
            canvas.text(kVoice[lanes.voices[i]], look::monoFont(9.5f * unit),
                        ui::Justification::Left, 16.0f * unit, y - 7.0f * unit, 34.0f * unit,
                        14.0f * unit);
        }
        drawLane(canvas, pattern, y, box, s, unit, ink);
        drawMarks(marks, pattern, lanes.voices[i], box.left, y);
    }
}

} // namespace plok::editor
