#include "editor/pattern_view.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "editor/look/text_fit.h"
#include "editor/look/upper_case.h"
#include "engine/library.h"
#include "engine/notation.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace plok::editor {
namespace {

using look::kDim;
using look::kInk;
using look::kMuted;
using look::kTeal;
using look::kYellow;
using ui::Justification;

const char* const kHintAll = "DRAG SIDEWAYS ROTATES   DRAG UP MOVES B   DOUBLE-CLICK REVERSES";
const char* const kHintNoB = "DRAG SIDEWAYS ROTATES   DOUBLE-CLICK REVERSES";

// How far a mark reaches either side of its centre, in units: the largest mark, an accent grown
// by its flash, outlined (the ring beyond it and its stroke).
constexpr float kMarkReach = 17.0f;

int storedIndex(const Ctx& ctx, std::uint32_t id, int last) {
    return std::clamp(int(std::lround(ctx.value(id))), 0, last);
}

const char* rudimentName(const Pattern* custom, int index) {
    return custom ? "Custom" : kLibrary[std::clamp(index, 0, kLibrarySize - 1)].name;
}

std::string title(const Settings& settings) {
    std::string text = look::upperCase(rudimentName(settings.customA, settings.rudimentA));
    if (settings.blend >= kBlendChain && settings.blend < kBlendChop)
        text += "   " + look::upperCase(kBlendNames[settings.blend]) + "   " +
                look::upperCase(rudimentName(settings.customB, settings.rudimentB));
    else if (settings.blend == kBlendChop)
        text += "   CHOPPED";
    return text;
}

// fit measures the text once per character it drops, so a notation thousands of characters long
// is first cut to a little more than what can fit: the mono font gives every character the same
// advance, and the cut text still does not fit, so fit ends the same way.
std::string fitNotation(const char* notation, const ui::Font& font, float width) {
    const float advance = font.nativeStringWidth("M");
    std::size_t length = std::strlen(notation);
    if (advance > 0.0f) length = std::min(length, std::size_t(std::max(0.0f, width / advance)) + 2);
    return look::fit(std::string(notation, length), font, width);
}

} // namespace

int PatternView::blend() const {
    return storedIndex(ctx_, kParamBlend, kBlendCount - 1);
}

PatternView::Playback PatternView::readPlayback() const {
    const View& view = ctx_.view;
    Playback playback;
    playback.running = view.running.load(std::memory_order_relaxed);
    if (!playback.running) return playback;
    playback.loop = view.loop.load(std::memory_order_relaxed);
    playback.position = std::max(view.position.load(std::memory_order_relaxed), 0.0);
    playback.tempo = view.tempo.load(std::memory_order_relaxed);
    return playback;
}

// The playhead of a running transport where the last draw put the steps, and the flash behind it.
Flash PatternView::flashAt(const Playback& playback) const {
    const float x =
        stepsLeft_ + float(std::fmod(playback.position, loopBeats_) / loopBeats_) * stepsWidth_;
    return flashBehind(x, float(stepsWidth_ / loopBeats_), playback.tempo, ctx_.unit);
}

void PatternView::draw(ui::Canvas& canvas) {
    const float u = ctx_.unit;
    const float w = width();
    look::sunkenPanel(canvas, 0.0f, 0.0f, w, height(), 6.0f * u, u);

    // The playback the display frame read, so that the draw fills what the frame repaints with
    // what it meant; a draw of its own (offscreen) reads it now.
    shown_ = hasNext_ ? next_ : readPlayback();
    hasNext_ = false;
    const Settings settings =
        previewCustoms ? withCustoms(ctx_.params.settings(), *previewCustoms) : ctx_.settings();
    compile(settings, shown_.loop, pattern_, scratch_);
    length_ = pattern_.length;
    stepWidth_ = 0.0f;

    const ui::Font titleFont = look::monoFont(10.0f * u);
    canvas.setColor(kDim);
    canvas.text(look::fit(title(settings), titleFont, w - 300.0f * u), titleFont,
                Justification::Left, 16.0f * u, 11.0f * u, w - 300.0f * u, 14.0f * u);
    if (pattern_.length <= 0) return;
    drawPattern(canvas, settings, shown_);
}

void PatternView::drawPattern(ui::Canvas& canvas, const Settings& settings,
                              const Playback& playback) {
    const float u = ctx_.unit;
    const float w = width();
    const float h = height();
    const int perBeat = std::max(pattern_.perBeat, 1);
    const double rate = ctx_.params.rate();
    const double loopBeats = pattern_.length / (perBeat * rate);
    const bool running = playback.running;

    char info[96];
    if (running && (settings.drift > 0 || settings.evolve))
        std::snprintf(info, sizeof info, "LOOP %lld   %d STEPS   %d/BEAT   %.3g BEATS",
                      static_cast<long long>(playback.loop) + 1, pattern_.length, pattern_.perBeat,
                      loopBeats);
    else
        std::snprintf(info, sizeof info, "%d STEPS   %d/BEAT   %.3g BEATS", pattern_.length,
                      pattern_.perBeat, loopBeats);
    canvas.setColor(kDim);
    canvas.text(info, look::monoFont(10.0f * u), Justification::Right, 16.0f * u, 11.0f * u,
                w - 32.0f * u, 14.0f * u);

    // The step area and the lanes, centred in the band between the ruler and the notation.
    const float left = 52.0f * u;
    const float area = w - 68.0f * u;
    const float s = area / float(pattern_.length);
    stepWidth_ = s;
    const int lanes = lanesOf(pattern_).count;
    const float laneHeight = std::min((h - 96.0f * u) / float(lanes), 62.0f * u);
    const float top = 56.0f * u + ((h - 96.0f * u) - float(lanes) * laneHeight) / 2.0f;

    // The ruler numbers every n-th beat, n the smallest power of two that leaves room for the
    // widest number.
    const int beats = (pattern_.length + perBeat - 1) / perBeat;
    const ui::Font rulerFont = look::monoFont(9.0f * u);
    const float widest = rulerFont.nativeStringWidth(std::to_string(beats));
    int n = 1;
    while (n < beats && widest + 6.0f * u > float(n * perBeat) * s)
        n *= 2;
    canvas.setColor(kDim);
    for (int b = 0; b < beats; b += n)
        canvas.text(std::to_string(b + 1), rulerFont, Justification::Left,
                    left + float(b * perBeat) * s + 3.0f * u, top - 18.0f * u, 30.0f * u,
                    12.0f * u);

    drawPreview(canvas, settings, left, top, laneHeight, playback);

    // The playhead, and the flash of the marks it has just passed.
    stepsLeft_ = left;
    stepsWidth_ = area;
    loopBeats_ = loopBeats;
    Flash flash;
    float playheadX = -1.0f;
    if (running && loopBeats > 0.0) {
        flash = flashAt(playback);
        playheadX = flash.playheadX;
    }
    drawLanes(canvas, pattern_, {left, top, area, laneHeight}, u, true, Ink{}, !running, flash);
    if (playheadX >= 0.0f) {
        canvas.setColor(kYellow);
        canvas.fill(playheadX - u, top - 6.0f * u, 2.0f * u, float(lanes) * laneHeight + 12.0f * u);
    }

    char notation[2048];
    format(pattern_, notation, sizeof notation);
    const ui::Font notationFont = look::monoFont(10.5f * u);
    canvas.setColor(kDim);
    canvas.text(look::notationGlyphs(fitNotation(notation, notationFont, w - 440.0f * u)),
                notationFont, Justification::Left, 16.0f * u, h - 28.0f * u, w - 440.0f * u,
                14.0f * u);

    drawHints(canvas, settings.blend, running);
}

void PatternView::drawPreview(ui::Canvas& canvas, const Settings& settings, float left, float top,
                              float laneHeight, const Playback& playback) {
    const int previewed = previewBlend;
    if (previewed < 0 || previewed >= kBlendCount || previewed == settings.blend) return;
    Settings other = settings;
    other.blend = previewed;
    compileLoaded(other, playback.loop, preview_, scratch_); // the rudiments draw() just loaded

    const float u = ctx_.unit;
    char label[64];
    std::snprintf(label, sizeof label, "%s   %d STEPS",
                  look::upperCase(kBlendNames[previewed]).c_str(), preview_.length);
    canvas.setColor(kTeal);
    canvas.text(label, look::monoFont(10.0f * u), Justification::Right, 16.0f * u, 27.0f * u,
                width() - 32.0f * u, 14.0f * u);
    if (preview_.length <= 0 || lanesOf(preview_).count != lanesOf(pattern_).count) return;
    drawLanes(canvas, preview_, {left, top, width() - 68.0f * u, laneHeight}, u, false, kPreviewInk,
              false, Flash{});
}

void PatternView::drawHints(ui::Canvas& canvas, int blend, bool running) {
    const float u = ctx_.unit;
    const float h = height();
    const std::string keys = keyHintLine ? keyHintLine() : std::string();
    const bool movesB = blend != kBlendA && blend != kBlendChop;
    const char* hint = !keys.empty() ? keys.c_str() : movesB ? kHintAll : kHintNoB;
    const float x = 16.0f * u;
    const float w = width() - 32.0f * u;
    if (running) {
        if (!hovered() && keys.empty()) return;
        canvas.setColor(kDim);
        canvas.text(hint, look::monoFont(9.0f * u), Justification::Right, x, h - 28.0f * u, w,
                    14.0f * u);
        return;
    }
    const bool transport = storedIndex(ctx_, kParamTrigger, 1) == 1;
    canvas.setColor(kInk);
    canvas.text(transport ? "PRESS PLAY" : "HOLD A KEY", look::monoFont(12.0f * u),
                Justification::Right, x, h - 36.0f * u, w, 14.0f * u);
    canvas.setColor(hovered() || !keys.empty() ? kDim : kMuted);
    canvas.text(hint, look::monoFont(8.5f * u), Justification::Right, x, h - 19.0f * u, w,
                14.0f * u);
}

// A still editor repaints nothing: the view repaints only while the transport runs (and once
// more when it stops). Changed values reach it through Face::frameTick, which redraws the
// whole face.
void PatternView::frameTick() {
    next_ = readPlayback();
    hasNext_ = true;
    if (length_ > 0 && (shown_.running || next_.running)) redrawPlayback(shown_, next_);
}

// From one frame to the next of a running transport only the playhead and the flash behind it
// move: the view repaints the strip that covers both where they were and where they are, the
// marks they pass at full size. A start, a stop or a new loop (whose pattern may differ)
// repaints it all.
void PatternView::redrawPlayback(const Playback& was, const Playback& is) {
    if (was.running != is.running || was.loop != is.loop || loopBeats_ <= 0.0) {
        redraw();
        return;
    }
    if (was.position == is.position && was.tempo == is.tempo) return;
    const Flash before = flashAt(was);
    const Flash after = flashAt(is);
    const float reach = kMarkReach * ctx_.unit + 1.0f; // a pixel more for the antialiased edge
    const float left = std::min(before.playheadX - before.trail, after.playheadX - after.trail);
    const float right = std::max(before.playheadX, after.playheadX);
    redraw(ui::Rect{left - reach, 0.0f, right - left + 2.0f * reach, height()});
}

void PatternView::toggleReverse() {
    ctx_.change(kParamReverse, std::lround(ctx_.value(kParamReverse)) == 0 ? 1.0 : 0.0);
}

void PatternView::mouseDown(const ui::MouseEvent& event) {
    if (event.repeatClickCount >= 2) {
        toggleReverse();
        return;
    }
    dragging_ = true;
    pressedAt_ = event.windowPosition;
    rotateAtPress_ = int(std::lround(ctx_.value(kParamRotate)));
    phaseAtPress_ = int(std::lround(ctx_.value(kParamPhase)));
    ctx_.begin(kParamRotate);
    ctx_.begin(kParamPhase);
}

void PatternView::mouseDrag(const ui::MouseEvent& event) {
    if (!dragging_ || stepWidth_ <= 0.0f) return;
    // Dragging right by one step lowers Rotate by one, so the pattern follows the pointer.
    const int steps = int(std::lround((event.windowPosition.x - pressedAt_.x) / stepWidth_));
    const int n = std::max(length_, 1);
    const int rotate = (n + (rotateAtPress_ - steps) % n) % n;
    if (rotate != std::lround(ctx_.value(kParamRotate))) ctx_.set(kParamRotate, rotate);

    const int style = blend();
    if (style == kBlendA || style == kBlendChop) return;
    const float rise = (pressedAt_.y - event.windowPosition.y) / (14.0f * displayScale());
    const int phase = std::clamp(phaseAtPress_ + int(rise), 0, 63);
    if (phase != std::lround(ctx_.value(kParamPhase))) ctx_.set(kParamPhase, phase);
}

// As the drags do: Right moves the pattern right (Rotate one lower, wrapping around its length),
// Up moves B one step later, within 0 to 63, and only in the blends that play B beside A.
bool PatternView::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus() || event.control || dragging_) return false;
    const int n = std::max(length_, 1);
    const int rotate = int(std::lround(ctx_.value(kParamRotate)));
    const int phase = int(std::lround(ctx_.value(kParamPhase)));
    const bool movesB = blend() != kBlendA && blend() != kBlendChop;
    switch (event.key) {
    case ui::Key::kLeft:
    case ui::Key::kRight: {
        const int next = (rotate + (event.key == ui::Key::kRight ? n - 1 : 1)) % n;
        if (next != rotate) ctx_.change(kParamRotate, next);
        return true;
    }
    case ui::Key::kUp:
    case ui::Key::kDown: {
        const int next = std::clamp(phase + (event.key == ui::Key::kUp ? 1 : -1), 0, 63);
        if (movesB && next != phase) ctx_.change(kParamPhase, next);
        return true;
    }
    default:
        if (!event.activates()) return false;
        toggleReverse();
        return true;
    }
}

ui::FocusOutline PatternView::focusOutline(int) const {
    return {localBounds(), 6.0f * ctx_.unit};
}

std::string PatternView::keyHint() const {
    return blend() != kBlendA && blend() != kBlendChop
               ? "\u2190/\u2192 ROTATE   \u2191/\u2193 MOVES B   SPACE/ENTER REVERSES"
               : "\u2190/\u2192 ROTATE   SPACE/ENTER REVERSES";
}

void PatternView::mouseUp(const ui::MouseEvent&) {
    if (!dragging_) return;
    dragging_ = false;
    ctx_.end(kParamRotate);
    ctx_.end(kParamPhase);
}

} // namespace plok::editor
