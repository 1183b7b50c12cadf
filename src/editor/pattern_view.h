// The large view of the PLAY page: the pattern the next loop plays, lane by lane, with its beat
// ruler, its notation, the playhead while the plug-in plays, and a translucent preview of the
// blend under the pointer. While a card's notation is typed, it shows what the plug-in would play
// with the typed text. It is a control too: dragging sideways rotates the pattern, dragging
// up moves rudiment B against A, a double click toggles Reverse; focused, Left and Right
// rotate by one step, Up and Down move B by one step, Space or Enter toggles Reverse. Its hint
// line names those gestures, or the keys of the focused control while the focus shows.
//
// Main thread only. It compiles from the current values at every draw, into patterns it owns,
// so it always shows what the next loop plays.
#pragma once

#include "editor/ctx.h"
#include "editor/lanes.h"
#include "engine/compiler.h"
#include "engine/pattern.h"
#include "ui/frame.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plok::editor {

class PatternView : public ui::Frame {
  public:
    explicit PatternView(Ctx& ctx) : ctx_(ctx) {}

    // The keys of the focused control while the focus shows, for the hint line; empty otherwise.
    std::function<std::string()> keyHintLine;
    // The blend style drawn over the pattern as a preview (the face sets the one under the
    // pointer), -1 for none.
    int previewBlend = -1;
    // Own rudiments shown in place of the plug-in's while a card's notation is being typed (the
    // face sets them while the typed text parses), null for none. Not owned.
    const CustomRudiments* previewCustoms = nullptr;

    void draw(ui::Canvas& canvas) override;
    void frameTick() override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseUp(const ui::MouseEvent& event) override;
    void mouseDrag(const ui::MouseEvent& event) override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override;

  private:
    // What the view shows of the playback, read from the view once per display frame, so that
    // the part a frame repaints and what it draws there agree.
    struct Playback {
        bool running = false;
        std::int64_t loop = 0;
        double position = 0.0;
        double tempo = 0.0;
    };
    Playback readPlayback() const;
    Flash flashAt(const Playback& playback) const;
    void redrawPlayback(const Playback& was, const Playback& is);

    void drawPattern(ui::Canvas& canvas, const Settings& settings, const Playback& playback);
    void drawPreview(ui::Canvas& canvas, const Settings& settings, float left, float top,
                     float laneHeight, const Playback& playback);
    void drawHints(ui::Canvas& canvas, int blend, bool running);
    int blend() const;
    void toggleReverse();

    Ctx& ctx_;
    Pattern pattern_;
    Pattern preview_;
    Scratch scratch_;

    // What the last draw showed, for the gestures: the step width in logical pixels (0 when
    // nothing was drawn) and the pattern's length in slots.
    float stepWidth_ = 0.0f;
    int length_ = 0;
    // Where the last draw put the steps, for the playhead of the next frame: the step area's
    // left edge and width, and the loop's length in beats.
    float stepsLeft_ = 0.0f;
    float stepsWidth_ = 0.0f;
    double loopBeats_ = 0.0;
    // The playback the last draw showed, and the one the display frame read for the next draw.
    Playback shown_;
    Playback next_;
    bool hasNext_ = false;

    bool dragging_ = false;
    ui::Point pressedAt_;
    int rotateAtPress_ = 0;
    int phaseAtPress_ = 0;
};

} // namespace plok::editor
