// The shared lane drawing: which lanes a pattern gets, and the colour rule of its marks.
#include "editor/lanes.h"

#include "editor/look/palette.h"
#include "engine/notation.h"
#include "pixels.h"
#include "ui/canvas.h"
#include "ui/image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace plok::editor {
namespace {

Pattern parsed(const char* notation) {
    Pattern pattern;
    ParseError error;
    EXPECT_TRUE(parse(notation, pattern, error)) << notation;
    return pattern;
}

TEST(Lanes, RAndLAlwaysThenKickAndCallWhenUsed) {
    struct Case {
        const char* notation;
        std::vector<int> voices;
    };
    const Case cases[] = {{"R R R", {kRight, kLeft}},
                          {"L - -", {kRight, kLeft}},
                          {"@ - R", {kRight, kLeft, kCall}},
                          {"K - @", {kRight, kLeft, kKick, kCall}},
                          {"kR", {kRight, kLeft, kKick}}};
    for (const Case& c : cases) {
        const LaneList lanes = lanesOf(parsed(c.notation));
        EXPECT_EQ(std::vector<int>(lanes.voices, lanes.voices + lanes.count), c.voices)
            << c.notation;
    }
    EXPECT_EQ(lanesOf(Pattern{}).count, 2);
}

// Four right-hand taps in a 400 x 100 box, one lane per 50 pixels, drawn over kBackground.
class Marks : public ui::Frame {
  public:
    void draw(ui::Canvas& canvas) override {
        canvas.setColor(look::kBackground);
        canvas.fill(0, 0, width(), height());
        drawLanes(canvas, pattern, {0, 0, 400, 50}, 1.0f, false, Ink{}, dimmed, flash);
    }
    Pattern pattern = parsed("R R R R");
    bool dimmed = false;
    Flash flash;
};

// Step i's mark centre: (i + 0.5) x 100, on the first lane's centre line (y 25).
std::uint32_t markColour(const ui::Image& image, int step) {
    return image.pixel(step * 100 + 50, 25);
}

TEST(Lanes, MarksFlashYellowBehindThePlayheadAndDimWhileStopped) {
    Marks marks;
    EXPECT_EQ(markColour(ui::renderToImage(marks, 400, 100), 1), look::kInk);

    marks.dimmed = true;
    const std::uint32_t dim = markColour(ui::renderToImage(marks, 400, 100), 1);
    EXPECT_TRUE(near(dim, 0xFFABA69D, 1)) << std::hex << dim; // 30 % towards kBackground

    // Just passed: nearly yellow, whatever the dimming. Ahead or beyond the trail: unchanged.
    marks.flash = {152.0f, 40.0f};
    const ui::Image image = ui::renderToImage(marks, 400, 100);
    EXPECT_TRUE(near(markColour(image, 1), look::kYellow, 16)) << std::hex << markColour(image, 1);
    EXPECT_EQ(markColour(image, 2), dim);
    EXPECT_EQ(markColour(image, 0), dim);
}

TEST(Lanes, FlashTrailCoversAFractionOfASecondAtLeastSixUnits) {
    EXPECT_FLOAT_EQ(flashBehind(0, 100, 120, 1).trail, 32.0f); // 0.32 beats at 120 bpm
    EXPECT_FLOAT_EQ(flashBehind(0, 100, 10, 1).trail, 8.0f);   // tempo taken as 30 bpm
    EXPECT_FLOAT_EQ(flashBehind(0, 10, 120, 2).trail, 12.0f);  // 6 units
    const Flash flash{100, 20};
    EXPECT_FLOAT_EQ(flash.amount(100), 1.0f);
    EXPECT_FLOAT_EQ(flash.amount(90), 0.5f);
    EXPECT_FLOAT_EQ(flash.amount(80), 0.0f);
    EXPECT_FLOAT_EQ(flash.amount(101), 0.0f);
}

} // namespace
} // namespace plok::editor
