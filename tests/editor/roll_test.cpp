// The re-roll button: its picks from a seeded generator, the undo list, the die and the family
// counter, driven by synthetic presses and drawn offscreen.
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/roll.h"
#include "engine/library.h"
#include "ui/image.h"
#include "ui/mouse_router.h"
#include "widget_harness.h"

#include <gtest/gtest.h>

#include <random>

namespace plok {
namespace {

using test::at;
using test::isColor;

constexpr float kWidth = 134;
constexpr float kHeight = 62;
const ui::MouseEvent kOnDie = at(30, 30);
const ui::MouseEvent kOnUndoRow = at(30, kHeight - 6); // under the die

class RollTest : public ::testing::Test {
  protected:
    RollTest() { roll.setBounds(0, 0, kWidth, kHeight); }
    test::WidgetHarness harness;
    editor::UndoList undo;
    editor::Roll roll{harness.ctx, undo, 1234};
};

// Each change is begin, value, end, for one parameter.
void expectGestures(const std::vector<GuiEvent>& sent, const std::vector<std::uint32_t>& ids,
                    const std::vector<double>& values) {
    ASSERT_EQ(sent.size(), 3 * ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(sent[3 * i].kind, GuiEvent::kBegin);
        EXPECT_EQ(sent[3 * i + 1].kind, GuiEvent::kValue);
        EXPECT_EQ(sent[3 * i + 2].kind, GuiEvent::kEnd);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(sent[3 * i + k].id, ids[i]) << "change " << i;
        EXPECT_DOUBLE_EQ(sent[3 * i + 1].value, values[i]) << "change " << i;
    }
}

TEST_F(RollTest, RollsFollowTheLibrarysPickFromTheSameGenerator) {
    std::mt19937 reference(1234);
    for (const std::int32_t mask : {2047, 2046, 0, 1 << 4, 5}) {
        applyParam(harness.params, kParamRollStyles, mask);
        harness.sent.clear();
        roll.mouseDown(kOnDie);

        const std::int32_t a = pickRudiment(mask, -1, reference, 0);
        const std::int32_t b = pickRudiment(mask, a, reference, kLibrary[a].perBeat);
        const int blend = std::uniform_int_distribution<int>(1, 8)(reference);
        const int seed = std::uniform_int_distribution<int>(1, 999)(reference);
        expectGestures(harness.sent,
                       {kParamRudimentA, kParamRudimentB, kParamBlend, kParamSeed, kParamAmount},
                       {double(a), double(b), double(blend), double(seed), 0.5});
    }
}

TEST_F(RollTest, BlendAndSeedStayInTheirRanges) {
    for (int i = 0; i < 300; ++i) {
        roll.mouseDown(kOnDie);
        const double blend = harness.params.get(kParamBlend);
        const double seed = harness.params.get(kParamSeed);
        ASSERT_GE(blend, 1);
        ASSERT_LE(blend, 8);
        ASSERT_GE(seed, 1);
        ASSERT_LE(seed, 999);
        ASSERT_NE(harness.params.get(kParamRudimentA), harness.params.get(kParamRudimentB));
    }
}

// Undo sends back, in parameter order, each value the roll changed.
TEST_F(RollTest, UndoSendsTheChangedValuesBackAndRestoresAmount) {
    applyParam(harness.params, kParamRudimentA, 7);
    applyParam(harness.params, kParamRudimentB, 12);
    applyParam(harness.params, kParamBlend, 3);
    applyParam(harness.params, kParamSeed, 321);
    applyParam(harness.params, kParamAmount, 0.8);
    roll.mouseDown(kOnDie);
    EXPECT_DOUBLE_EQ(harness.params.get(kParamAmount), 0.5);
    ASSERT_EQ(roll.undoCount(), 1u);

    harness.sent.clear();
    roll.mouseDown(kOnUndoRow);
    expectGestures(harness.sent,
                   {kParamRudimentA, kParamRudimentB, kParamBlend, kParamAmount, kParamSeed},
                   {7, 12, 3, 0.8, 321});
    EXPECT_DOUBLE_EQ(harness.params.get(kParamAmount), 0.8);
    EXPECT_EQ(roll.undoCount(), 0u);

    harness.sent.clear(); // nothing left to undo: the undo row rolls
    roll.mouseDown(kOnUndoRow);
    EXPECT_EQ(roll.undoCount(), 1u);
    EXPECT_DOUBLE_EQ(harness.sent[1].value, harness.params.get(kParamRudimentA));
}

// A roll picks library entries, so it ends the cards' own rudiments; undoing it brings them back.
TEST_F(RollTest, RollingEndsOwnRudimentsAndUndoBringsThemBack) {
    ParseError error;
    ASSERT_TRUE(makeCustom(">R L R R K", 3, harness.customs.a, error));
    roll.mouseDown(kOnDie);
    EXPECT_FALSE(harness.customs.a.active);
    EXPECT_FALSE(harness.customs.b.active);
    ASSERT_TRUE(makeCustom("K K", 2, harness.customs.b, error));
    roll.mouseDown(kOnDie);
    EXPECT_FALSE(harness.customs.b.active);

    roll.mouseDown(kOnUndoRow);
    EXPECT_FALSE(harness.customs.a.active);
    ASSERT_TRUE(harness.customs.b.active);
    EXPECT_STREQ(harness.customs.b.text, "K K");
    roll.mouseDown(kOnUndoRow);
    ASSERT_TRUE(harness.customs.a.active);
    EXPECT_STREQ(harness.customs.a.text, ">R L R R K");
    EXPECT_EQ(harness.customs.a.pattern.perBeat, 3);
    EXPECT_FALSE(harness.customs.b.active) << "B had none before the first roll";
}

TEST_F(RollTest, TheUndoListKeepsTheEightNewestSnapshots) {
    for (int i = 0; i < 9; ++i) {
        applyParam(harness.params, kParamSeed, 100 + i); // marks the snapshot of roll i
        roll.mouseDown(kOnDie);
        EXPECT_EQ(roll.undoCount(), std::min<std::size_t>(i + 1, 8));
    }
    for (int i = 8; i >= 1; --i) {
        roll.mouseDown(kOnUndoRow);
        EXPECT_DOUBLE_EQ(harness.params.get(kParamSeed), 100 + i);
    }
    EXPECT_EQ(roll.undoCount(), 0u); // the snapshot of the first roll (seed 100) was dropped
}

// The colour at the centre of a pip's place in the offscreen drawing.
std::uint32_t pipAt(ui::Frame& frame, int column, int row) {
    const ui::Image image = ui::renderToImage(frame, int(kWidth), int(kHeight));
    const float cell = 34.0f / 3;
    return image.pixel(int(14 + (column + 0.5f) * cell), int(9 + (row + 0.5f) * cell));
}

TEST_F(RollTest, TheDieTurnsOneFacePerRoll) {
    EXPECT_EQ(roll.dieFace(), 5);
    EXPECT_TRUE(isColor(pipAt(roll, 1, 1), look::kInk)); // five shows its centre pip
    EXPECT_FALSE(isColor(pipAt(roll, 0, 1), look::kInk));
    roll.mouseDown(kOnDie);
    EXPECT_EQ(roll.dieFace(), 6);
    EXPECT_FALSE(isColor(pipAt(roll, 1, 1), look::kInk)); // six has none in the centre
    EXPECT_TRUE(isColor(pipAt(roll, 0, 1), look::kInk));
    roll.mouseDown(kOnDie);
    EXPECT_EQ(roll.dieFace(), 1);
    roll.mouseDown(kOnDie);
    EXPECT_EQ(roll.dieFace(), 2);

    ui::MouseRouter pointer(roll);
    pointer.move(kOnDie.position, false); // hovered: the die turns teal
    EXPECT_TRUE(isColor(pipAt(roll, 0, 0), look::kTeal));
}

// The counter's text is right-aligned 10 units from the right edge: its left end tells how
// wide it is, and so which count it shows.
TEST_F(RollTest, TheFamilyCounterShowsOnlyForAPartialMask) {
    struct Case {
        int mask;
        const char* text; // null: hidden
    };
    for (const Case c :
         {Case{2046, "10/11"}, Case{1, "1/11"}, Case{0, nullptr}, Case{2047, nullptr}}) {
        applyParam(harness.params, kParamRollStyles, c.mask);
        const ui::Image image = ui::renderToImage(roll, int(kWidth), int(kHeight));
        int left = int(kWidth);
        for (int y = 16; y < 28; ++y)
            for (int x = 62; x < int(kWidth); ++x)
                if (isColor(image.pixel(x, y), look::kTeal)) left = std::min(left, x);
        if (!c.text) {
            EXPECT_EQ(left, int(kWidth)) << c.mask;
            continue;
        }
        const float textWidth = look::monoFont(9.5f).nativeStringWidth(c.text);
        EXPECT_NEAR(left, kWidth - 10 - textWidth, 3.0) << c.mask; // the first glyph's bearing
    }
}

} // namespace
} // namespace plok
