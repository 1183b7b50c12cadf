// The seven controls driven through the kit's mouse routing with synthetic pointer events: the
// exact gesture messages each gesture sends and the value left in the store; and what they
// draw, probed at computed places of offscreen renders.
#include "editor/controls/knob.h"
#include "editor/controls/segmented.h"
#include "editor/controls/slider.h"
#include "editor/controls/stepper.h"
#include "editor/controls/style_picker.h"
#include "editor/controls/toggle.h"
#include "editor/ctx.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/tabs.h"
#include "engine/params.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/mouse_router.h"
#include "widget_bench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace plok {
namespace {

using namespace editor;
using namespace look;

// The messages as text: "begin", "set VALUE" (%g) and "end", space-separated.
std::string describe(const std::vector<GuiEvent>& events) {
    std::string out;
    for (const GuiEvent& e : events) {
        char item[48];
        if (e.kind == GuiEvent::kBegin) std::snprintf(item, sizeof item, "begin");
        if (e.kind == GuiEvent::kEnd) std::snprintf(item, sizeof item, "end");
        if (e.kind == GuiEvent::kValue) std::snprintf(item, sizeof item, "set %g", e.value);
        if (!out.empty()) out += ' ';
        out += item;
    }
    return out;
}

// A window-sized root with one control at (10, 20) in it, on the widget bench: its context's
// send applies each value to the store before it returns, as the plug-in does, and keeps every
// message.
class Bench : public ::testing::Test {
  protected:
    void place(ui::Frame& control, float width, float height) {
        root.addChild(&control);
        root.setBounds(0, 0, width + 40, height + 40);
        control.setBounds(kLeft, kTop, width, height);
    }

    // Takes a control out before it goes, so the router holds no pointer to it.
    void unplace(ui::Frame& control) {
        router.forget(control);
        root.removeChild(&control);
    }

    void store(std::uint32_t id, double value) { bench.setValue(id, value); }

    // Pointer events at positions relative to the control.
    void move(float x, float y) { router.move({kLeft + x, kTop + y}, false); }
    void down(float x, float y, int clicks = 1) {
        router.down({kLeft + x, kTop + y}, false, clicks);
    }
    void drag(float x, float y, bool shift = false) { router.move({kLeft + x, kTop + y}, shift); }
    void up(float x, float y) { router.up({kLeft + x, kTop + y}, false); }
    void wheel(float x, float y, float notches) {
        router.wheel({kLeft + x, kTop + y}, false, notches);
    }
    void click(float x, float y, int clicks = 1) {
        down(x, y, clicks);
        up(x, y);
    }
    void leave() { router.leave(); }

    // The messages sent since the last call, checked to be about id only.
    std::string taken(std::uint32_t id) {
        for (const GuiEvent& e : sent)
            EXPECT_EQ(e.id, id);
        std::string out = describe(sent);
        sent.clear();
        return out;
    }

    static constexpr float kLeft = 10;
    static constexpr float kTop = 20;

    WidgetBench bench;
    Params& params = bench.params;
    View& view = bench.view;
    std::vector<GuiEvent>& sent = bench.sent;
    Ctx& ctx = bench.ctx;
    ui::Frame root;
    ui::MouseRouter router{root};
};

// ---------------------------------------------------------------------------------------------
// Gestures.

TEST_F(Bench, KnobDragsUpForMoreAndStopsAtTheEnds) {
    Knob knob(kParamMutate, ctx);
    place(knob, 92, 100);

    store(kParamMutate, 0.5);
    down(46, 50);
    drag(46, 37); // 13 px of 260 is 5 % of the range
    drag(46, 24);
    drag(60, 24); // sideways changes nothing
    up(60, 24);
    EXPECT_EQ(taken(kParamMutate), "begin set 0.55 set 0.6 end");

    store(kParamMutate, 0.9);
    down(46, 50);
    drag(46, 0);   // 50 px asks for 0.19 more: stops at 1
    drag(46, -60); // beyond the end nothing more is sent
    drag(46, -34); // and the way back starts at once
    up(46, -34);
    EXPECT_EQ(taken(kParamMutate), "begin set 1 set 0.9 end");

    store(kParamMutate, 0.05);
    down(46, 50);
    drag(46, 90);
    drag(46, 120);
    up(46, 120);
    EXPECT_EQ(taken(kParamMutate), "begin set 0 end");
    EXPECT_EQ(params.get(kParamMutate), 0.0);
}

TEST_F(Bench, KnobShiftDragsFinelyInProportionToTheDisplayScale) {
    struct Case {
        float scale;
        bool shift;
        float pixels; // upward, logical
        double moved; // of the range
    };
    const Case cases[] = {
        {1, true, 18, 0.01}, {1, false, 18, 18.0 / 260}, {2, true, 36, 0.01}, {2, false, 26, 0.05}};
    for (const Case& c : cases) {
        Knob knob(kParamMutate, ctx);
        place(knob, 92, 100);
        root.setDisplayScale(c.scale);
        store(kParamMutate, 0.5);
        down(46, 50);
        drag(46, 50 - c.pixels, c.shift);
        up(46, 50 - c.pixels);
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_NEAR(sent[1].value, 0.5 + c.moved, 1e-6) << c.scale << " " << c.shift;
        sent[1].value = 0;
        EXPECT_EQ(taken(kParamMutate), "begin set 0 end");
        unplace(knob);
    }
}

TEST_F(Bench, SteppedKnobSendsWholeNumbersOnlyWhenTheStepChanges) {
    Knob knob(kParamBuzzBounces, ctx); // 2..12, 26 px a step
    place(knob, 92, 110);
    down(46, 50);
    drag(46, 40); // 6.4
    drag(46, 30); // 6.8 -> 7
    drag(46, 25); // 6.96
    drag(46, 0);  // 7.9 -> 8
    up(46, 0);
    EXPECT_EQ(taken(kParamBuzzBounces), "begin set 7 set 8 end");
}

TEST_F(Bench, KnobWheelMovesTwoPercentAndAtLeastOneStep) {
    struct Case {
        std::uint32_t id;
        double from;
        float notches;
        const char* messages;
    };
    const Case cases[] = {
        {kParamMutate, 0.5, 1, "begin set 0.52 end"},
        {kParamMutate, 0.5, -1, "begin set 0.48 end"},
        {kParamMutate, 0.99, 1, "begin set 1 end"},
        {kParamTapVel, 84, 1, "begin set 87 end"},    // 2 % of 1..127 is 2.5 steps
        {kParamBuzzBounces, 6, 1, "begin set 7 end"}, // 2 % of 2..12 would round back to 6
        {kParamBuzzBounces, 6, -1, "begin set 5 end"},
        {kParamBuzzBounces, 12, 1, "begin set 12 end"}, // no step beyond the end
        {kParamBuzzBounces, 6, 0, ""},
    };
    for (const Case& c : cases) {
        Knob knob(c.id, ctx);
        place(knob, 92, 110);
        store(c.id, c.from);
        wheel(46, 50, c.notches);
        EXPECT_EQ(taken(c.id), c.messages) << kParamDescs[c.id].name << " " << c.from;
        unplace(knob);
    }
}

TEST_F(Bench, DoubleClickResetsKnobAndSliderWithOneBeginAndOneEnd) {
    Knob knob(kParamGate, ctx);
    place(knob, 92, 110);
    store(kParamGate, 300);
    click(20, 80);
    EXPECT_EQ(taken(kParamGate), "begin end");
    down(20, 80, 2);
    EXPECT_EQ(params.get(kParamGate), 40.0); // already the default while the button is down
    drag(20, 79);                            // and a drag goes on from the default
    up(20, 79);
    EXPECT_NEAR(params.get(kParamGate), 40 + 495.0 / 260, 1e-9);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(describe({sent[0], sent[1], sent[3]}), "begin set 40 end");
    sent.clear();
    unplace(knob);

    Slider slider(kParamSwing, ctx);
    place(slider, 210, 40);
    store(kParamSwing, 0.3);
    click(150, 28, 2);
    EXPECT_EQ(taken(kParamSwing), "begin set 0 end");
    down(150, 28, 2);
    drag(151, 28); // the tremor of a double click leaves the reset alone
    up(151, 28);
    EXPECT_EQ(taken(kParamSwing), "begin set 0 end");
}

TEST_F(Bench, SliderFollowsThePointerAlongItsTrack) {
    Slider slider(kParamSwing, ctx); // 0..0.5; unit 1: the track runs from x 8 to 202
    place(slider, 210, 40);
    down(105, 28); // the middle of the track
    drag(202, 28);
    drag(300, 28); // beyond the end: still the maximum, nothing new to send
    drag(-50, 10);
    drag(-60, 10);
    up(-60, 10);
    EXPECT_EQ(taken(kParamSwing), "begin set 0.25 set 0.5 set 0 end");

    store(kParamSwing, 0.25);
    click(105 + 19.4f, 28);
    EXPECT_EQ(taken(kParamSwing), "begin set 0.3 end");
}

TEST_F(Bench, StepperArrowsAndWheelWrapAround) {
    struct Case {
        std::uint32_t id;
        double from;
        enum { kRightArrow, kLeftArrow, kWheelUp, kWheelDown } gesture;
        double to;
    };
    const Case cases[] = {
        {kParamSeed, 999, Case::kRightArrow, 1},   {kParamSeed, 999, Case::kWheelUp, 1},
        {kParamSeed, 1, Case::kLeftArrow, 999},    {kParamSeed, 1, Case::kWheelDown, 999},
        {kParamVoicing, 16, Case::kRightArrow, 0}, {kParamVoicing, 16, Case::kWheelUp, 0},
        {kParamKickNote, 127, Case::kWheelUp, -1}, {kParamKickNote, -1, Case::kLeftArrow, 127},
        {kParamSeed, 5, Case::kRightArrow, 6},     {kParamSeed, 5, Case::kWheelDown, 4},
    };
    for (const Case& c : cases) {
        Stepper stepper(c.id, ctx, nullptr);
        place(stepper, 172, 46); // arrows: x below 43 and above 129
        store(c.id, c.from);
        switch (c.gesture) {
        case Case::kRightArrow:
            click(160, 31);
            break;
        case Case::kLeftArrow:
            click(12, 31);
            break;
        case Case::kWheelUp:
            wheel(86, 31, 1);
            break;
        case Case::kWheelDown:
            wheel(86, 31, -1);
            break;
        }
        char expected[48];
        std::snprintf(expected, sizeof expected, "begin set %g end", c.to);
        EXPECT_EQ(taken(c.id), expected) << kParamDescs[c.id].name << " " << c.from;
        EXPECT_EQ(params.get(c.id), c.to);
        unplace(stepper);
    }
}

TEST_F(Bench, StepperDragStepsEveryNinePixelsAndStopsAtTheEnds) {
    Stepper stepper(kParamSeed, ctx, nullptr);
    place(stepper, 172, 46);

    store(kParamSeed, 5);
    down(86, 30);
    drag(86, 10); // 20 px: two steps in one movement, 2 px left over
    drag(86, 3);  // 9 px more: one step
    drag(86, 21); // 18 down
    up(86, 21);
    EXPECT_EQ(taken(kParamSeed), "begin set 6 set 7 set 8 set 7 set 6 end");

    store(kParamSeed, 998);
    down(86, 30);
    drag(86, -60); // ten steps up, but the top is one away
    drag(86, -69);
    drag(86, -51); // two steps down from the top again
    up(86, -51);
    EXPECT_EQ(taken(kParamSeed), "begin set 999 set 998 set 997 end");

    root.setDisplayScale(2); // 9 device-independent pixels grow to 18 logical ones
    store(kParamSeed, 5);
    down(86, 30);
    drag(86, 13);
    drag(86, 12);
    up(86, 12);
    EXPECT_EQ(taken(kParamSeed), "begin set 6 end");
}

TEST_F(Bench, StepperDoubleClickResetsOnlyInTheMiddle) {
    Stepper stepper(kParamRotate, ctx, nullptr); // 0..63, default 0
    place(stepper, 178, 46);
    store(kParamRotate, 20);
    click(89, 30);
    click(89, 30, 2);
    EXPECT_EQ(taken(kParamRotate), "begin end begin set 0 end");

    store(kParamRotate, 20); // on an arrow a double click is just a second step
    click(170, 30);
    click(170, 30, 2);
    EXPECT_EQ(taken(kParamRotate), "begin set 21 end begin set 22 end");
}

// A value sent while a drag is open belongs to that drag, and a drag the control never saw end
// (its editor closed under the pointer) is ended when the control goes: the host sees one begin
// and then one end, never nested or missing.
TEST_F(Bench, GesturesNeverNestAndAlwaysEnd) {
    auto knob = std::make_unique<Knob>(kParamMutate, ctx);
    place(*knob, 92, 100);
    store(kParamMutate, 0.5);
    down(46, 50);
    drag(46, 37);
    wheel(46, 37, 1); // the wheel turned while the button is held
    up(46, 37);
    EXPECT_EQ(taken(kParamMutate), "begin set 0.55 set 0.57 end");

    down(46, 50);
    drag(46, 37);
    unplace(*knob);
    knob.reset();
    EXPECT_EQ(taken(kParamMutate), "begin set 0.62 end");

    Stepper stepper(kParamSeed, ctx, nullptr);
    place(stepper, 172, 46);
    store(kParamSeed, 5);
    down(86, 30);
    wheel(86, 30, 1);
    up(86, 30);
    up(86, 30); // a release without a press sends nothing
    EXPECT_EQ(taken(kParamSeed), "begin set 6 end");
    unplace(stepper);
}

TEST_F(Bench, ToggleFlipsEvenWhenDisabled) {
    for (bool active : {true, false}) {
        Toggle toggle(kParamEvolve, ctx, "Evolve", [active] { return active; });
        place(toggle, 114, 29);
        store(kParamEvolve, 0);
        click(57, 14);
        click(5, 3);
        click(57, 14);
        EXPECT_EQ(taken(kParamEvolve), "begin set 1 end begin set 0 end begin set 1 end");
        unplace(toggle);
    }
}

TEST_F(Bench, SegmentedSelectsByClickAndReportsHover) {
    std::vector<int> hovered;
    std::vector<std::string> labels(9, "X");
    Segmented row(kParamBlend, ctx, labels, true);
    row.onHover = [&](int i) { hovered.push_back(i); };
    place(row, 892, 30); // segments 94.67 wide, 5 apart: segment i starts at i x 99.67
    click(3 * 99.67f + 10, 15);
    click(2 * 99.67f + 97, 15); // the gap after segment 2
    click(0, 15);
    click(891, 15);
    EXPECT_EQ(taken(kParamBlend),
              "begin set 3 end begin set 2 end begin set 0 end begin set 8 end");

    hovered.clear();
    move(5, 5);
    move(50, 5); // the same segment: no call
    move(120, 5);
    leave();
    EXPECT_EQ(hovered, (std::vector<int>{0, 1, -1}));

    Segmented rate(kParamRate, ctx, {"1/2", "1", "2"}, false); // no onHover set
    place(rate, 210, 29);
    move(200, 5);
    click(200, 5);
    leave();
    EXPECT_EQ(taken(kParamRate), "begin set 2 end");
}

TEST_F(Bench, TabsSwitchAtTheirMiddle) {
    std::vector<int> pages;
    Tabs tabs(ctx, [&](int page) { pages.push_back(page); });
    place(tabs, 170, 26);
    click(120, 13);
    EXPECT_EQ(tabs.page, 1);
    click(84, 13);
    click(85, 13);
    click(0, 13);
    EXPECT_EQ(pages, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(tabs.page, 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Bench, StylePickerChipsAndGaps) {
    StylePicker picker(kParamRollStyles, ctx);
    place(picker, 948, 30); // chips 80.73 wide, 6 apart: chip i starts at i x 86.73
    const float pitch = (948.0f - 60.0f) / 11.0f + 6.0f;
    EXPECT_EQ(picker.at(-0.5f), -1);
    EXPECT_EQ(picker.at(0), 0);
    EXPECT_EQ(picker.at(80.5f), 0);
    EXPECT_EQ(picker.at(81.5f), -1); // a gap
    EXPECT_EQ(picker.at(pitch), 1);
    EXPECT_EQ(picker.at(10 * pitch + 80), 10);
    EXPECT_EQ(picker.at(948), -1);

    struct Case {
        double from;
        int chip;
        const char* messages;
        double to;
    };
    const Case cases[] = {
        {2047, 3, "begin set 2039 end", 2039},
        {2039, 3, "begin set 2047 end", 2047},
        {0, 3, "begin set 2039 end", 2039}, // 0 counts as all families
        {8, 3, "", 8},                      // the last family in stays in
        {8, 0, "begin set 9 end", 9},
        {1024 + 1, 10, "begin set 1 end", 1},
    };
    for (const Case& c : cases) {
        store(kParamRollStyles, c.from);
        click(c.chip * pitch + 40, 15);
        EXPECT_EQ(taken(kParamRollStyles), c.messages) << c.from << " " << c.chip;
        EXPECT_EQ(params.get(kParamRollStyles), c.to);
    }
    click(pitch - 3, 15); // in a gap
    EXPECT_EQ(taken(kParamRollStyles), "");
}

// ---------------------------------------------------------------------------------------------
// Drawing. Each control is drawn alone on the background at a display scale of 3 and probed
// at places computed from its own unit.

constexpr float kScale = 3;

// A background to draw a control on, the control at its top-left corner.
class Backdrop : public ui::Frame {
  public:
    void draw(ui::Canvas& canvas) override {
        canvas.setColor(kBackground);
        canvas.fill(0, 0, width(), height());
    }
};

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {24, 16, 8, 0})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

class Drawn : public Bench {
  protected:
    ui::Image render(ui::Frame& control, float width, float height) {
        while (!backdrop.children().empty())
            backdrop.removeChild(backdrop.children().front());
        backdrop.addChild(&control);
        control.setBounds(0, 0, width, height);
        return ui::renderToImage(backdrop, int(width), int(height), kScale);
    }

  public:
    // The colour at a logical position.
    static std::uint32_t at(const ui::Image& image, float x, float y) {
        return image.pixel(int(x * kScale), int(y * kScale));
    }

    static bool looksLike(std::uint32_t pixel, std::uint32_t colour) {
        return channelDistance(pixel, colour) <= 6;
    }

  protected:
    Backdrop backdrop;
};

// The lit arc segments of a knob of unit 1 centred at (cx, cy): those nearer the lit colour than
// kTrack three quarters along their chord, where neither neighbour's rounded end reaches.
int litSegments(const ui::Image& image, float cx, float cy, std::uint32_t lit) {
    auto onArc = [&](float degrees) {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        return ui::Point{cx + 22.0f * std::cos(radians), cy + 22.0f * std::sin(radians)};
    };
    int count = 0;
    for (int i = 0; i < 48; ++i) {
        const ui::Point from = onArc(135.0f + i * 270.0f / 48.0f);
        const ui::Point to = onArc(135.0f + (i + 1) * 270.0f / 48.0f);
        const std::uint32_t pixel =
            Drawn::at(image, from.x + 0.75f * (to.x - from.x), from.y + 0.75f * (to.y - from.y));
        count += channelDistance(pixel, lit) < channelDistance(pixel, kTrack);
    }
    return count;
}

TEST_F(Drawn, KnobArcLightsAtLeastOneAndAtMostAllSegments) {
    struct Case {
        double value;
        int lit;
    };
    const Case cases[] = {{0, 1}, {0.01, 1}, {0.5, 24}, {0.25, 12}, {0.99, 48}, {1, 48}};
    Knob knob(kParamMutate, ctx);
    for (const Case& c : cases) {
        store(kParamMutate, c.value);
        const ui::Image image = render(knob, 92, 100);
        EXPECT_EQ(litSegments(image, 46, 50, kInk), c.lit) << c.value;
    }
}

TEST_F(Drawn, DisabledKnobDrawsInMutedColours) {
    Knob knob(kParamAmount, ctx); // 0..1, 0.5 by default: the pointer stands straight up
    ui::Image image = render(knob, 92, 100);
    EXPECT_EQ(at(image, 46 + 10, 50 + 5), kKnobBody); // the body
    EXPECT_EQ(at(image, 46, 50 - 10), kInk);          // the pointer
    EXPECT_EQ(at(image, 46 - 17.5f, 50), kKnobRing);  // the ring on the body's edge
    EXPECT_EQ(litSegments(image, 46, 50, kInk), 24);

    knob.enabled = [] { return false; };
    image = render(knob, 92, 100);
    EXPECT_EQ(at(image, 46 + 10, 50 + 5), kKnobBodyDisabled);
    EXPECT_EQ(at(image, 46, 50 - 10), kMuted);
    EXPECT_EQ(at(image, 46 - 17.5f, 50), kKnobBodyDisabled); // no ring
    EXPECT_EQ(litSegments(image, 46, 50, kMuted), 24);
}

TEST_F(Drawn, KnobStrokeMarksSitLeftOfTheCaption) {
    struct Case {
        std::int32_t mark;
        float diameter;
        std::uint32_t centre; // a ring leaves its centre empty
    };
    const Case cases[] = {{Knob::kGhostMark, 6.8f, kBackground},
                          {Knob::kTapMark, 6.4f, kInk},
                          {Knob::kAccentMark, 9.2f, kInk},
                          {Knob::kGraceMark, 4.8f, kTeal}};
    Knob knob(kParamGhostVel, ctx);
    const float captionLeft = 46 - displayFont(11.5f).nativeStringWidth("Ghost vel") / 2;
    for (const Case& c : cases) {
        knob.mark = c.mark;
        const ui::Image image = render(knob, 92, 110);
        // Row 7 scanned leftwards from just left of the caption: the glyph's first and last ink.
        float right = -1;
        float left = -1;
        for (float x = captionLeft - 2; x > 0; x -= 1.0f / kScale) {
            const bool ink = !looksLike(at(image, x, 7), kBackground);
            if (ink && right < 0) right = x;
            if (ink) left = x;
        }
        ASSERT_GT(right, 0) << c.mark;
        EXPECT_NEAR((left + right) / 2, captionLeft - 10, 0.5f) << c.mark;
        EXPECT_NEAR(right - left, c.diameter, 0.7f) << c.mark;
        EXPECT_TRUE(looksLike(at(image, (left + right) / 2, 7), c.centre)) << c.mark;
    }
    knob.mark = Knob::kNoMark;
    const ui::Image image = render(knob, 92, 110);
    for (float x = captionLeft - 2; x > 0; x -= 1.0f / kScale)
        ASSERT_TRUE(looksLike(at(image, x, 7), kBackground)) << x;
}

TEST_F(Drawn, StepperArrowsFollowHoverAndTheEnableRule) {
    bool active = true;
    Stepper stepper(kParamSeed, ctx, "Seed", [&] { return active; });
    // The middle of each arrow head: 2 px from its base towards its tip, on the field's middle.
    const float cy = 17 + 29 / 2.0f;
    auto arrows = [&](const ui::Image& image) {
        return std::vector<std::uint32_t>{at(image, 14, cy), at(image, 114 - 14, cy)};
    };
    EXPECT_EQ(arrows(render(stepper, 114, 46)), (std::vector<std::uint32_t>{kRule, kRule}));
    ui::MouseRouter pointer(backdrop);
    pointer.move({57, cy}, false);
    EXPECT_EQ(arrows(render(stepper, 114, 46)), (std::vector<std::uint32_t>{kTeal, kTeal}));
    active = false;
    EXPECT_EQ(arrows(render(stepper, 114, 46)), (std::vector<std::uint32_t>{kMuted, kMuted}));
    pointer.leave();
    active = true;
    EXPECT_EQ(arrows(render(stepper, 114, 46)), (std::vector<std::uint32_t>{kRule, kRule}));
}

TEST_F(Drawn, ToggleOutlineColours) {
    struct Case {
        double value;
        bool active;
        bool hovered;
        std::uint32_t outline;
    };
    const Case cases[] = {{1, true, false, kYellow},
                          {0, true, false, kRule},
                          {0, true, true, kTeal},
                          {1, false, false, kMuted},
                          {0, false, true, kMuted}};
    for (const Case& c : cases) {
        Toggle toggle(kParamReverse, ctx, "Reverse", [&] { return c.active; });
        ui::MouseRouter pointer(backdrop);
        store(kParamReverse, c.value);
        render(toggle, 86, 26);
        if (c.hovered) pointer.move({43, 13}, false);
        const ui::Image image = render(toggle, 86, 26);
        EXPECT_EQ(at(image, 43, 0.1f), c.outline) << c.value << c.active << c.hovered;
        EXPECT_EQ(at(image, 43, 26 - 0.1f), c.outline);
    }
}

TEST_F(Drawn, SliderHandleStandsAtTheValue) {
    Slider slider(kParamSwing, ctx); // unit 1: the track runs from x 8 to 202 at y 26.5..29.5
    store(kParamSwing, 0.125);
    const ui::Image image = render(slider, 210, 40);
    const float handle = 8 + 194 * 0.25f;
    EXPECT_EQ(at(image, handle, 28), kInk);
    EXPECT_EQ(at(image, handle + 5.5f, 28), kInk); // radius 6
    EXPECT_EQ(at(image, handle - 20, 28), kInk);   // the filled part
    EXPECT_EQ(at(image, handle + 20, 28), kTrack); // the rest of the track
    EXPECT_EQ(at(image, handle + 20, 25), kBackground);
}

TEST_F(Drawn, SegmentedSelectionStyles) {
    const float segment = (210 - 10) / 3.0f;
    auto probe = [&](Segmented& row) {
        const ui::Image image = render(row, 210, 30);
        std::vector<std::uint32_t> out;
        for (int i = 0; i < 3; ++i) {
            const float x = i * (segment + 5);
            out.push_back(at(image, x + segment / 2, 0.2f)); // the top of the outline
            out.push_back(at(image, x + 10, 15));            // inside, left of the label
        }
        return out;
    };
    store(kParamRate, 1);
    Segmented filled(kParamRate, ctx, {"1/2", "1", "2"}, true);
    EXPECT_EQ(probe(filled), (std::vector<std::uint32_t>{kRule, kBackground, kYellow, kYellow,
                                                         kRule, kBackground}));
    Segmented outline(kParamRate, ctx, {"1/2", "1", "2"}, false);
    EXPECT_EQ(probe(outline), (std::vector<std::uint32_t>{kRule, kBackground, kYellow, kBackground,
                                                          kRule, kBackground}));
    ui::MouseEvent pointer;
    pointer.position = {2 * (segment + 5) + 10, 15};
    outline.mouseMove(pointer);
    EXPECT_EQ(probe(outline)[4], kTeal);

    store(kParamBlend, 5); // a value beyond the three items selects none of them
    Segmented beyond(kParamBlend, ctx, {"1/2", "1", "2"}, false);
    EXPECT_EQ(probe(beyond), (std::vector<std::uint32_t>{kRule, kBackground, kRule, kBackground,
                                                         kRule, kBackground}));
}

TEST_F(Drawn, TabsFillTheCurrentPage) {
    Tabs tabs(ctx);
    ui::Image image = render(tabs, 170, 26);
    // Left of each tab's centred text: tab 0 spans 0..82, tab 1 spans 88..170.
    EXPECT_EQ(at(image, 8, 13), kInk);
    EXPECT_EQ(at(image, 96, 13), kBackground);
    EXPECT_EQ(at(image, 88 + 41, 0.2f), kRule);
    tabs.page = 1;
    image = render(tabs, 170, 26);
    EXPECT_EQ(at(image, 8, 13), kBackground);
    EXPECT_EQ(at(image, 96, 13), kInk);
}

TEST_F(Drawn, StylePickerDotsShowWhichFamiliesAreIn) {
    StylePicker picker(kParamRollStyles, ctx);
    store(kParamRollStyles, 0b101);
    const float pitch = (948.0f - 60.0f) / 11.0f + 6.0f;
    const ui::Image image = render(picker, 948, 30);
    for (int i = 0; i < 3; ++i) {
        const bool in = i != 1;
        const float dotX = i * pitch + 12;
        EXPECT_EQ(at(image, dotX, 15), in ? kTeal : kBackground) << i;
        EXPECT_TRUE(looksLike(at(image, dotX - 2.8f, 15), in ? kTeal : kMuted)) << i;
        EXPECT_EQ(at(image, i * pitch + 40, 0.2f), in ? kRule : kMuted) << i;
    }
}

} // namespace
} // namespace plok
