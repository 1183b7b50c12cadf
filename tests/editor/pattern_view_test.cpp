// The pattern view: its gestures driven with synthetic mouse events, and what it draws probed
// at positions computed from its layout (822 x 252 logical pixels, one unit per pixel).
#include "editor/pattern_view.h"

#include "editor/look/palette.h"
#include "engine/library.h"
#include "pixels.h"
#include "widget_bench.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plok::editor {
namespace {

constexpr int kWidth = 822;
constexpr int kHeight = 252;
constexpr float kLeft = 52.0f;          // the step area's left edge
constexpr float kArea = kWidth - 68.0f; // and its width
constexpr int kNineStrokeRoll = 9;      // 16 slots at 4 per beat, R and L only
constexpr int kFlamDrag = 29;           // 12 slots at 4 per beat: 3 beats
constexpr int kEggbeater = 42;          // 10 slots
constexpr int kNohHonji = 61;           // has call strokes, no kick
constexpr std::uint32_t kBar = look::kBarLine;
constexpr std::uint32_t kBeat = look::kBeatLine;

// Where the view puts its lanes: centred in the band from 56 to H - 40, at most 62 tall.
struct Lanes {
    float top;
    float height;
    float centre(int i) const { return top + (float(i) + 0.5f) * height; }
};

Lanes lanesFor(int count) {
    const float h = std::min((kHeight - 96.0f) / float(count), 62.0f);
    return {56.0f + ((kHeight - 96.0f) - float(count) * h) / 2.0f, h};
}

class PatternViewTest : public ::testing::Test {
  protected:
    PatternViewTest() { bench.setValue(kParamBlend, kBlendA); }

    // One rudiment alone, as written.
    void show(int rudiment) { bench.setValue(kParamRudimentA, rudiment); }
    ui::Image render(float scale = 1.0f) { return ui::renderToImage(view, kWidth, kHeight, scale); }

    void drag(float fromX, float fromY, float toX, float toY) {
        view.mouseDown(at(fromX, fromY));
        view.mouseDrag(at(toX, toY));
        view.mouseUp(at(toX, toY));
    }

    WidgetBench bench;
    PatternView view{bench.ctx};
};

TEST_F(PatternViewTest, DraggingRightRotatesBackwardsWithWrap) {
    show(kNineStrokeRoll);
    render();
    const float step = kArea / 16.0f;
    drag(400, 120, 400 + step, 120);
    EXPECT_EQ(bench.value(kParamRotate), 15.0);
    // Three steps left from 15 wraps past the end to 2.
    drag(400, 120, 400 - 3 * step, 120);
    EXPECT_EQ(bench.value(kParamRotate), 2.0);
    // Less than half a step changes nothing and sends no value.
    bench.sent.clear();
    drag(400, 120, 400 + 0.4f * step, 120);
    EXPECT_EQ(bench.value(kParamRotate), 2.0);
    EXPECT_EQ(bench.count(GuiEvent::kValue, kParamRotate), 0);
    EXPECT_EQ(bench.count(GuiEvent::kBegin, kParamRotate), 1);
    EXPECT_EQ(bench.count(GuiEvent::kEnd, kParamRotate), 1);
}

TEST_F(PatternViewTest, DraggingUpRaisesPhaseEvery14PixelsTimesTheScale) {
    struct Case {
        float scale;
        float rise;
        int phase;
    };
    const Case cases[] = {{1, 13, 0}, {1, 14, 1}, {1, 41.9f, 2}, {1, -30, 0},  {2, 27, 0},
                          {2, 28, 1}, {2, 84, 3}, {1, 2000, 63}, {1.5f, 21, 1}};
    for (const Case& c : cases) {
        bench.setValue(kParamBlend, kBlendChain);
        bench.setValue(kParamPhase, 0);
        show(kNineStrokeRoll);
        render(c.scale);
        drag(400, 200, 400, 200 - c.rise);
        EXPECT_EQ(bench.value(kParamPhase), c.phase) << c.scale << " scale, " << c.rise << " up";
    }
}

TEST_F(PatternViewTest, DraggingUpLeavesPhaseAloneInAOnlyAndChop) {
    for (int blend : {kBlendA, kBlendChop}) {
        bench.setValue(kParamBlend, blend);
        show(kNineStrokeRoll);
        render();
        bench.sent.clear();
        drag(400, 200, 400, 100);
        EXPECT_EQ(bench.value(kParamPhase), 0.0) << "blend " << blend;
        EXPECT_EQ(bench.count(GuiEvent::kValue, kParamPhase), 0) << "blend " << blend;
    }
}

TEST_F(PatternViewTest, DoubleClickTogglesReverseAsOneGesture) {
    show(kNineStrokeRoll);
    render();
    for (double expected : {1.0, 0.0}) {
        bench.sent.clear();
        view.mouseDown(at(300, 120, 1));
        view.mouseUp(at(300, 120));
        view.mouseDown(at(300, 120, 2));
        view.mouseUp(at(300, 120));
        EXPECT_EQ(bench.value(kParamReverse), expected);
        EXPECT_EQ(bench.count(GuiEvent::kBegin, kParamReverse), 1);
        EXPECT_EQ(bench.count(GuiEvent::kValue, kParamReverse), 1);
        EXPECT_EQ(bench.count(GuiEvent::kEnd, kParamReverse), 1);
        // The first press of the double click is a drag that moved nothing.
        EXPECT_EQ(bench.count(GuiEvent::kBegin, kParamRotate), 1);
        EXPECT_EQ(bench.count(GuiEvent::kEnd, kParamRotate), 1);
        EXPECT_EQ(bench.count(GuiEvent::kValue, kParamRotate), 0);
    }
}

TEST_F(PatternViewTest, DragsAreIgnoredWhileNothingIsDrawn) {
    show(kNineStrokeRoll);
    bench.setValue(kParamBlend, kBlendChain);
    drag(400, 200, 600, 20);
    EXPECT_EQ(bench.count(GuiEvent::kValue, kParamRotate), 0);
    EXPECT_EQ(bench.count(GuiEvent::kValue, kParamPhase), 0);
    EXPECT_EQ(bench.value(kParamRotate), 0.0);
}

// The lane labels sit left of the step area, centred on each lane.
bool labelAt(const ui::Image& image, float laneCentre) {
    return drawnPixels(image, 16, int(laneCentre) - 6, 34, 12) > 0;
}

TEST_F(PatternViewTest, ALaneForRAndLAndOneForCallsBelowThem) {
    show(kNineStrokeRoll);
    ui::Image image = render();
    const Lanes two = lanesFor(2);
    EXPECT_TRUE(labelAt(image, two.centre(0)));
    EXPECT_TRUE(labelAt(image, two.centre(1)));
    EXPECT_EQ(drawnPixels(image, 16, int(two.centre(1)) + 14, 34, 30), 0);

    show(kNohHonji);
    image = render();
    const Lanes three = lanesFor(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(labelAt(image, three.centre(i))) << "lane " << i;
    // Its second slot is a call stroke: a mark on the third lane, none on the others.
    const float stroke = kLeft + 1.5f * kArea / 16.0f;
    EXPECT_GT(drawnPixels(image, int(stroke) - 3, int(three.centre(2)) - 3, 6, 6), 0);
    EXPECT_EQ(drawnPixels(image, int(stroke) - 3, int(three.centre(0)) - 3, 6, 6), 0);
    EXPECT_EQ(drawnPixels(image, int(stroke) - 3, int(three.centre(1)) - 3, 6, 6), 0);
}

// The preview's label, right-aligned under the info text.
int previewLabel(const ui::Image& image) {
    return inkPixels(image, kWidth / 2, 27, kWidth / 2 - 16, 14, look::kTeal);
}

TEST_F(PatternViewTest, PreviewOnlyForABlendOtherThanTheSelectedOne) {
    bench.setValue(kParamBlend, kBlendChain);
    show(kNineStrokeRoll);
    EXPECT_EQ(previewLabel(render()), 0);
    view.previewBlend = kBlendChain;
    EXPECT_EQ(previewLabel(render()), 0);
    view.previewBlend = kBlendDuet;
    EXPECT_GT(previewLabel(render()), 0);
}

TEST_F(PatternViewTest, PreviewMarksOnlyOverTheSameLanes) {
    show(kNineStrokeRoll); // no graces: nothing teal of its own
    view.previewBlend = kBlendChain;
    auto tealInLanes = [&] {
        const Lanes l = lanesFor(2);
        return inkPixels(render(), int(kLeft), int(l.top), int(kArea), int(2 * l.height),
                         look::kTeal, 48);
    };
    bench.setValue(kParamRudimentB, 21); // Flam Tap: R and L
    EXPECT_GT(tealInLanes(), 0);
    bench.setValue(kParamRudimentB, kNohHonji); // a CALL lane more
    EXPECT_EQ(tealInLanes(), 0);
    EXPECT_GT(previewLabel(render()), 0);
}

// The leftmost pixel of the right-aligned info text.
int infoStart(const ui::Image& image) {
    for (int x = kWidth / 3; x < kWidth; ++x)
        if (drawnPixels(image, x, 11, 1, 14) > 0) return x;
    return kWidth;
}

TEST_F(PatternViewTest, LoopNumberOnlyWhenLoopsDiffer) {
    bench.setValue(kParamBlend, kBlendChain);
    show(kNineStrokeRoll);
    const int stopped = infoStart(render());
    bench.play(0.5, 3);
    EXPECT_EQ(infoStart(render()), stopped) << "playing, Evolve off and Drift 0";
    bench.setValue(kParamEvolve, 1);
    EXPECT_LT(infoStart(render()), stopped - 40) << "Evolve on";
    bench.setValue(kParamEvolve, 0);
    bench.setValue(kParamDrift, 2);
    EXPECT_LT(infoStart(render()), stopped - 40) << "Drift 2";
    bench.view.running = false;
    EXPECT_EQ(infoStart(render()), stopped) << "stopped, Drift 2";
}

// The colour of the grid line at x, between the first two lanes (away from marks and ticks).
std::uint32_t gridAt(const ui::Image& image, float x, float lineWidth, int lanes) {
    const Lanes l = lanesFor(lanes);
    return image.pixel(int(std::lround(x - lineWidth / 2.0f)), int(l.top + l.height));
}

TEST_F(PatternViewTest, AThreeBeatPatternHasBarLinesOnlyAtItsEnds) {
    show(kFlamDrag);
    const ui::Image image = render();
    const float beat = 4 * kArea / 12.0f;
    EXPECT_EQ(gridAt(image, kLeft, 1.3f, 2), kBar);
    EXPECT_EQ(gridAt(image, kLeft + beat, 1.0f, 2), kBeat);
    EXPECT_EQ(gridAt(image, kLeft + 2 * beat, 1.0f, 2), kBeat);
    EXPECT_EQ(gridAt(image, kLeft + 3 * beat, 1.3f, 2), kBar);
}

TEST_F(PatternViewTest, APatternOfHalfBeatsHasNoLineAtItsRightEdgeButNumbersEveryBeat) {
    show(kEggbeater);
    bench.setValue(kParamGrid, 4); // 10 slots at 4 per beat: two and a half beats
    const ui::Image image = render();
    const float beat = 4 * kArea / 10.0f;
    EXPECT_EQ(gridAt(image, kLeft + beat, 1.0f, 2), kBeat);
    EXPECT_EQ(gridAt(image, kLeft + 2 * beat, 1.0f, 2), kBeat);
    EXPECT_NE(gridAt(image, kLeft + kArea, 1.3f, 2), kBar);
    const Lanes l = lanesFor(2);
    for (int b = 0; b < 3; ++b)
        EXPECT_GT(drawnPixels(image, int(kLeft + float(b) * beat + 3), int(l.top - 18), 12, 12), 0)
            << "beat " << b + 1;
}

TEST_F(PatternViewTest, PlayheadWhileRunningAndTheHintsWhileStopped) {
    show(kNineStrokeRoll); // 4 beats
    const Lanes l = lanesFor(2);
    const int headY = int(l.top - 3);
    bench.play(1.0);
    ui::Image image = render();
    EXPECT_EQ(image.pixel(int(kLeft + kArea / 4.0f), headY), look::kYellow);
    EXPECT_EQ(inkPixels(image, kWidth / 2, kHeight - 40, kWidth / 2 - 16, 36, look::kInk), 0);

    bench.view.running = false;
    image = render();
    EXPECT_NE(image.pixel(int(kLeft + kArea / 4.0f), headY), look::kYellow);
    // "HOLD A KEY" (Trigger HOLD KEY) in kInk above the hint.
    EXPECT_GT(inkPixels(image, kWidth / 2, kHeight - 36, kWidth / 2 - 16, 14, look::kInk), 0);
}

TEST_F(PatternViewTest, RepaintsEveryDisplayFrameOnlyWhilePlaying) {
    CountingRoot root;
    root.setBounds(0, 0, kWidth, kHeight);
    root.addChild(&view);
    view.setBounds(0, 0, kWidth, kHeight);
    show(kNineStrokeRoll);
    render();

    root.repaints = 0;
    for (int i = 0; i < 3; ++i)
        ui::tickFrames(root);
    EXPECT_EQ(root.repaints, 0) << "stopped and still";

    bench.play(0.5);
    for (int i = 0; i < 3; ++i)
        ui::tickFrames(root);
    EXPECT_EQ(root.repaints, 3);
    render();
    bench.view.running = false;
    ui::tickFrames(root);
    EXPECT_EQ(root.repaints, 4) << "one more frame takes the playhead away";
    render();
    ui::tickFrames(root);
    EXPECT_EQ(root.repaints, 4);
}

} // namespace
} // namespace plok::editor
