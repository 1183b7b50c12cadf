// The library browser and the rudiment cards, driven with synthetic mouse events at positions
// computed from their layouts (browser 1000 x 624, cards 476 x 84: one unit per pixel).
#include "editor/browser.h"
#include "editor/rudiment_card.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/text_fit.h"
#include "engine/library.h"
#include "pixels.h"
#include "ui/canvas.h"
#include "widget_bench.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace plok::editor {
namespace {

constexpr float kWidth = 1000.0f;
constexpr float kHeight = 624.0f;
constexpr float kTab = (kWidth - 32.0f) / kFamilyCount;
constexpr int kTala = 9;   // 35 entries: two pages
constexpr int kHybrid = 4; // 7 entries

std::vector<int> entriesOf(int family) {
    std::vector<int> entries;
    for (int i = 0; i < kLibrarySize; ++i)
        if (kLibrary[i].family == family) entries.push_back(i);
    return entries;
}

// The middle of the k-th cell of a page: three columns, six rows.
ui::MouseEvent onCell(int k, int clicks = 1) {
    const float c = (kWidth - 52.0f) / 3.0f;
    const float r = (kHeight - 156.0f) / 6.0f;
    return at(16.0f + float(k % 3) * (c + 10.0f) + c / 2.0f,
              92.0f + float(k / 3) * (r + 10.0f) + r / 2.0f, clicks);
}

ui::MouseEvent onTab(int family, float within) {
    return at(16.0f + float(family) * kTab + within, 65.0f);
}

const ui::MouseEvent kKeep = at(kWidth - 150.0f, 26.0f);
const ui::MouseEvent kClose = at(kWidth - 50.0f, 26.0f);
const ui::MouseEvent kNextPage = at(kWidth - 223.0f, 26.0f);

class BrowserTest : public ::testing::Test {
  protected:
    BrowserTest() { browser.setBounds(0, 0, kWidth, kHeight); }

    // Opens the browser on rudiment A at index and clicks the k-th cell: the entry it auditions.
    int auditionAfterOpening(int index, int k) {
        bench.setValue(kParamRudimentA, index);
        browser.open(kParamRudimentA);
        browser.mouseDown(onCell(k));
        return int(bench.value(kParamRudimentA));
    }

    WidgetBench bench;
    Browser browser{bench.ctx};
};

TEST_F(BrowserTest, OpensOnThePageHoldingTheCurrentEntry) {
    EXPECT_FALSE(browser.isVisible());
    for (int index = 0; index < kLibrarySize; ++index) {
        const std::vector<int> family = entriesOf(kLibrary[index].family);
        const int position = int(std::find(family.begin(), family.end(), index) - family.begin());
        EXPECT_EQ(auditionAfterOpening(index, position % 18), index) << "entry " << index;
        EXPECT_TRUE(browser.isVisible());
    }
}

TEST_F(BrowserTest, PagerAndWheelTurnPagesOnlyInFamiliesOfMoreThan18) {
    const std::vector<int> tala = entriesOf(kTala);
    EXPECT_EQ(auditionAfterOpening(tala[0], 0), tala[0]);
    browser.mouseDown(kNextPage);
    EXPECT_EQ(auditionAfterOpening(tala[0], 0), tala[0]) << "opening goes back to the page";
    browser.mouseDown(kNextPage);
    browser.mouseDown(onCell(0));
    EXPECT_EQ(bench.value(kParamRudimentA), tala[18]);
    browser.mouseDown(kNextPage); // no third page
    browser.mouseDown(onCell(16));
    EXPECT_EQ(bench.value(kParamRudimentA), tala[34]);
    ui::MouseEvent wheel = at(500, 300);
    wheel.wheelDeltaY = 1.0f;
    browser.mouseWheel(wheel);
    browser.mouseDown(onCell(1));
    EXPECT_EQ(bench.value(kParamRudimentA), tala[1]);

    const std::vector<int> hybrid = entriesOf(kHybrid);
    EXPECT_EQ(auditionAfterOpening(hybrid[0], 1), hybrid[1]);
    browser.mouseDown(kNextPage);
    wheel.wheelDeltaY = -1.0f;
    browser.mouseWheel(wheel);
    browser.mouseDown(onCell(2));
    EXPECT_EQ(bench.value(kParamRudimentA), hybrid[2]);
    const ui::Image image = ui::renderToImage(browser, int(kWidth), int(kHeight));
    EXPECT_EQ(drawnPixels(image, int(kWidth) - 330, 10, 120, 32), 0) << "no pager";
}

TEST_F(BrowserTest, AuditionKeepsItOpenCloseRestoresKeepKeeps) {
    struct Case {
        const char* name;
        std::vector<ui::MouseEvent> clicks; // after opening on entry 5 of its family
        int expected;                       // the rudiment afterwards
    };
    const std::vector<int> tala = entriesOf(kTala);
    const Case cases[] = {
        {"audition", {onCell(3)}, tala[3]},
        {"audition twice, close", {onCell(3), onCell(7), kClose}, tala[5]},
        {"audition, keep", {onCell(3), kKeep}, tala[3]},
        {"double click", {onCell(3), onCell(3, 2)}, tala[3]},
    };
    for (const Case& c : cases) {
        bench.setValue(kParamRudimentA, tala[5]);
        browser.open(kParamRudimentA);
        bench.sent.clear();
        for (const ui::MouseEvent& click : c.clicks)
            browser.mouseDown(click);
        EXPECT_EQ(bench.value(kParamRudimentA), c.expected) << c.name;
        EXPECT_EQ(browser.isVisible(), c.clicks.size() == 1) << c.name;
        EXPECT_EQ(bench.count(GuiEvent::kBegin, kParamRudimentA),
                  bench.count(GuiEvent::kEnd, kParamRudimentA))
            << c.name;
    }
}

TEST_F(BrowserTest, ClosingRestoresTheRudimentItWasOpenedFor) {
    bench.setValue(kParamRudimentB, 40);
    browser.open(kParamRudimentB);
    browser.mouseDown(onCell(2));
    EXPECT_NE(bench.value(kParamRudimentB), 40.0);
    browser.mouseDown(kClose);
    EXPECT_EQ(bench.value(kParamRudimentB), 40.0);
    EXPECT_EQ(bench.count(GuiEvent::kValue, kParamRudimentA), 0);
}

// An audition is heard in place of the card's own rudiment; CLOSE brings that back, KEEP not.
TEST_F(BrowserTest, AnAuditionEndsTheOwnRudimentAndCloseBringsItBack) {
    for (const bool close : {true, false}) {
        bench.setCustom(kParamRudimentB, "R+K L", 3);
        bench.setValue(kParamRudimentB, 40);
        browser.open(kParamRudimentB);
        browser.mouseDown(onCell(2));
        EXPECT_FALSE(bench.customs.b.active);
        browser.mouseDown(close ? kClose : kKeep);
        EXPECT_EQ(bench.customs.b.active, close);
        if (close) {
            EXPECT_STREQ(bench.customs.b.text, "R+K L");
            EXPECT_EQ(bench.customs.b.pattern.perBeat, 3);
        }
        EXPECT_EQ(bench.value(kParamRudimentB) == 40.0, close);
        EXPECT_FALSE(bench.customs.a.active) << "card A is left alone";
    }
}

TEST_F(BrowserTest, TabDotsSwitchRollStylesButNeverTheLastFamily) {
    browser.open(kParamRudimentA);
    bench.setValue(kParamRollStyles, 0); // every family
    browser.mouseDown(onTab(3, 13.0f));
    EXPECT_EQ(bench.value(kParamRollStyles), 2047 ^ 8);

    bench.setValue(kParamRollStyles, 1 << 3);
    bench.sent.clear();
    browser.mouseDown(onTab(3, 13.0f));
    EXPECT_EQ(bench.value(kParamRollStyles), 1 << 3);
    EXPECT_TRUE(bench.sent.empty());
    browser.mouseDown(onTab(4, 13.0f));
    EXPECT_EQ(bench.value(kParamRollStyles), (1 << 3) | (1 << 4));
}

TEST_F(BrowserTest, AClickBesideADotOnlyShowsTheFamily) {
    bench.setValue(kParamRudimentA, 0);
    browser.open(kParamRudimentA);
    bench.sent.clear();
    browser.mouseDown(onTab(kHybrid, 40.0f));
    EXPECT_TRUE(bench.sent.empty());
    browser.mouseDown(onCell(0));
    EXPECT_EQ(bench.value(kParamRudimentA), entriesOf(kHybrid)[0]);
}

// A click lands on the tab it is nearest: the gap after a pill and a margin above and below it
// are the tab's, the dot at its left end switches Roll styles, and the margins of the row are
// no tab at all.
TEST_F(BrowserTest, ClicksOnTheTabRowLandOnTheTabAtTheirPlace) {
    const struct {
        const char* where;
        float x, y;
        int shownFamily; // the family whose first entry a click on the first card auditions
        bool switchesRollStyles;
    } cases[] = {
        {"the pill's middle", 16.0f + kHybrid * kTab + 40.0f, 65.0f, kHybrid, false},
        {"the gap after the pill", 16.0f + (kHybrid + 1) * kTab - 2.0f, 65.0f, kHybrid, false},
        {"just above the pill", 16.0f + kHybrid * kTab + 40.0f, 51.0f, kHybrid, false},
        {"just below the pill", 16.0f + kHybrid * kTab + 40.0f, 79.0f, kHybrid, false},
        {"the dot", 16.0f + kHybrid * kTab + 13.0f, 65.0f, 0, true},
        {"just right of the dot", 16.0f + kHybrid * kTab + 22.0f, 65.0f, kHybrid, false},
        {"the left margin", 10.0f, 65.0f, 0, false},
        {"the right margin", kWidth - 10.0f, 65.0f, 0, false},
        {"below the row", 16.0f + kHybrid * kTab + 40.0f, 84.0f, 0, false},
    };
    for (const auto& c : cases) {
        bench.setValue(kParamRudimentA, 0);
        bench.setValue(kParamRollStyles, 0);
        browser.open(kParamRudimentA);
        browser.mouseDown(at(c.x, c.y));
        EXPECT_EQ(bench.value(kParamRollStyles) != 0, c.switchesRollStyles) << c.where;
        browser.mouseDown(onCell(0));
        EXPECT_EQ(bench.value(kParamRudimentA), entriesOf(c.shownFamily)[0]) << c.where;
        browser.close();
    }
}

// A frame that draws one browser entry over the whole of itself.
class EntryFrame : public ui::Frame {
  public:
    explicit EntryFrame(Rudiment entry) : entry_(entry) {}
    void draw(ui::Canvas& canvas) override {
        canvas.setColor(look::kBackground);
        canvas.fill(0, 0, width(), height());
        drawEntry(canvas, entry_, 0, localBounds(), 1.0f, state, pattern_);
    }
    EntryState state;

  private:
    Rudiment entry_;
    Pattern pattern_;
};

TEST(BrowserEntry, AnEntryThatDoesNotParseShowsItsNameOverEmptyLanes) {
    for (const char* notation : {"R L ( R", "R L R L"}) {
        EntryFrame frame({"Broken", 0, 4, notation, true});
        const ui::Image image = ui::renderToImage(frame, 316, 78);
        EXPECT_GT(drawnPixels(image, 10, 6, 100, 18), 0) << notation;
        const int lanes = drawnPixels(image, 20, 32, 290, 40);
        if (notation[4] == '(')
            EXPECT_EQ(lanes, 0);
        else
            EXPECT_GT(lanes, 0);
    }
}

TEST(BrowserEntry, TheCurrentEntryShowsThePlayheadWhileRunning) {
    EntryFrame frame({"One beat", 0, 4, "R L R L", true});
    frame.state = {true, false, true, 2.25, 120.0, 1.0}; // a quarter into its one-beat loop
    const float x = 22.0f + 0.25f * (316.0f - 32.0f);
    EXPECT_EQ(ui::renderToImage(frame, 316, 78).pixel(int(x), 31), look::kYellow);
    frame.state.rate = 2.0; // half a beat: a half into the loop
    EXPECT_EQ(ui::renderToImage(frame, 316, 78).pixel(int(x), 31), look::kBackground);
    EXPECT_EQ(ui::renderToImage(frame, 316, 78).pixel(int(22.0f + 0.5f * 284.0f), 31),
              look::kYellow);
    frame.state.running = false;
    EXPECT_EQ(ui::renderToImage(frame, 316, 78).pixel(int(22.0f + 0.5f * 284.0f), 31),
              look::kBackground);
}

class CardTest : public ::testing::Test {
  protected:
    CardTest() {
        a.setBounds(0, 0, 476, 84);
        b.setBounds(0, 0, 476, 84);
    }
    WidgetBench bench;
    RudimentCard a{"A", kParamRudimentA, bench.ctx};
    RudimentCard b{"B", kParamRudimentB, bench.ctx};
};

TEST_F(CardTest, ArrowsAndWheelStepThroughTheLibraryWithWrap) {
    const ui::MouseEvent previous = at(476 - 55, 42);
    const ui::MouseEvent next = at(476 - 20, 42);
    ui::MouseEvent up = at(100, 42);
    up.wheelDeltaY = 1.0f;
    struct Case {
        int from;
        ui::MouseEvent event;
        bool wheel;
        int to;
    };
    const Case cases[] = {{0, previous, false, 118},
                          {118, next, false, 0},
                          {40, next, false, 41},
                          {40, previous, false, 39},
                          {0, up, true, 118}};
    for (const Case& c : cases) {
        bench.setValue(kParamRudimentA, c.from);
        bench.sent.clear();
        if (c.wheel)
            a.mouseWheel(c.event);
        else
            a.mouseDown(c.event);
        EXPECT_EQ(bench.value(kParamRudimentA), c.to) << "from " << c.from;
        EXPECT_EQ(bench.sent.size(), 3u);
    }
}

TEST_F(CardTest, BodyAndBrowseButtonOpenTheBrowser) {
    std::vector<std::uint32_t> opened;
    b.onOpen = [&](std::uint32_t param) { opened.push_back(param); };
    b.mouseDown(at(200, 42));
    b.mouseDown(at(476 - 90, 42));
    EXPECT_EQ(opened, (std::vector<std::uint32_t>{kParamRudimentB, kParamRudimentB}));
    EXPECT_TRUE(bench.sent.empty());
}

TEST_F(CardTest, CardBIsDimmedWithItsReasonInAOnlyAndChop) {
    // The badge ring's left edge, and the reason's row left of the buttons.
    auto badge = [](const ui::Image& image, std::uint32_t colour) {
        return inkPixels(image, 12, 30, 3, 24, colour, 40);
    };
    struct Case {
        int blend;
        bool active;
    };
    for (const Case c : {Case{kBlendA, false}, Case{kBlendChop, false}, Case{kBlendChain, true}}) {
        bench.setValue(kParamBlend, c.blend);
        const ui::Image image = ui::renderToImage(b, 476, 84);
        EXPECT_EQ(badge(image, look::kTeal) > 0, c.active) << "blend " << c.blend;
        EXPECT_EQ(badge(image, look::kMuted) > 0, !c.active) << "blend " << c.blend;
        EXPECT_EQ(drawnPixels(image, 240, 10, 120, 12) > 0, !c.active) << "blend " << c.blend;
    }
    EXPECT_GT(badge(ui::renderToImage(a, 476, 84), look::kTeal), 0) << "card A in CHAIN";
    bench.setValue(kParamBlend, kBlendA);
    EXPECT_GT(badge(ui::renderToImage(a, 476, 84), look::kTeal), 0) << "card A in A ONLY";
}

// A card with its own rudiment: "CUSTOM" and the notation, a steps-per-beat stepper from 1 to 64
// that keeps the text, and library steps that end the own rudiment.
TEST_F(CardTest, AnOwnRudimentsStepperAndTheLibraryStepsThatEndIt) {
    const ui::MouseEvent fewer = at(476 - 112 - 96 + 8, 16);
    const ui::MouseEvent more = at(476 - 112 - 8, 16);
    struct Case {
        int from;
        ui::MouseEvent click;
        int to;
    };
    for (const Case& c : {Case{4, more, 5}, Case{4, fewer, 3}, Case{1, fewer, 1},
                          Case{64, more, 64}, Case{63, more, 64}}) {
        bench.setCustom(kParamRudimentA, ">R L R R K", c.from);
        bench.sent.clear();
        a.mouseDown(c.click);
        EXPECT_EQ(bench.customs.a.pattern.perBeat, c.to) << c.from;
        EXPECT_STREQ(bench.customs.a.text, ">R L R R K");
        EXPECT_TRUE(bench.sent.empty()) << "no parameter changes";
    }
    auto stepperInk = [this] {
        return drawnPixels(ui::renderToImage(a, 476, 84), 476 - 208, 10, 96, 12);
    };
    EXPECT_GT(stepperInk(), 0);
    bench.customs.a.active = false;
    EXPECT_EQ(stepperInk(), 0) << "a library rudiment has no stepper";

    bench.setCustom(kParamRudimentA, "K K", 2);
    bench.setValue(kParamRudimentA, 40);
    a.mouseDown(at(476 - 20, 42)); // next
    EXPECT_FALSE(bench.customs.a.active);
    EXPECT_EQ(bench.value(kParamRudimentA), 41);

    // Card B in A ONLY is silent: its own rudiment shows, its stepper does not take clicks.
    bench.setValue(kParamBlend, kBlendA);
    bench.setCustom(kParamRudimentB, "K K", 2);
    b.mouseDown(more);
    EXPECT_EQ(bench.customs.b.pattern.perBeat, 2);
}

// Typing on a card, with key events as the kit delivers them to the field that holds the
// keyboard.
class TypingTest : public CardTest {
  protected:
    TypingTest() {
        a.onTyped = [this](const CustomRudiment* typed) {
            previews.push_back(typed ? typed->pattern.length : -1);
        };
        a.setBounds(0, 0, 476, 84); // lays the field out
    }

    void type(const std::string& text) {
        for (char c : text) {
            ui::KeyEvent key;
            key.text = std::string(1, c);
            a.field().keyDown(key);
        }
    }
    void press(ui::Key which) {
        ui::KeyEvent key;
        key.key = which;
        a.field().keyDown(key);
    }
    void selectAll() {
        ui::KeyEvent key;
        key.text = "a";
        key.control = true;
        a.field().keyDown(key);
    }

    const ui::MouseEvent notation = at(100, 62);
    std::vector<int> previews; // the length of each preview, -1 for none
};

TEST_F(TypingTest, ATextThatParsesIsPreviewedAndKeptOnEnter) {
    bench.setValue(kParamRudimentA, 15);
    a.mouseDown(notation);
    ASSERT_TRUE(a.isEditing());
    EXPECT_EQ(a.field().text(), kLibrary[15].notation);
    selectAll();
    type(">R L R R K");
    EXPECT_EQ(previews.back(), 5);
    EXPECT_FALSE(bench.customs.a.active) << "nothing is kept while typing";
    press(ui::Key::kEnter);
    EXPECT_FALSE(a.isEditing());
    ASSERT_TRUE(bench.customs.a.active);
    EXPECT_STREQ(bench.customs.a.text, ">R L R R K");
    EXPECT_EQ(bench.customs.a.pattern.perBeat, kLibrary[15].perBeat);
    EXPECT_EQ(previews.back(), -1) << "the preview ends with the typing";
    EXPECT_TRUE(bench.sent.empty()) << "no parameter changes";
}

TEST_F(TypingTest, AnErrorIsNeverKeptAndEscapeKeepsNothing) {
    a.mouseDown(notation);
    selectAll();
    type("R L X");
    EXPECT_EQ(previews.back(), -1);
    press(ui::Key::kEnter);
    EXPECT_TRUE(a.isEditing()) << "the field stays open";
    EXPECT_FALSE(bench.customs.a.active);
    const ui::Image refused = ui::renderToImage(a, 476, 84);
    EXPECT_GT(inkPixels(refused, 56, 8, 200, 14, look::kError, 40), 0) << "the header says why";
    EXPECT_GT(inkPixels(refused, 56, 26, 200, 22, look::kError, 40), 0)
        << "and that it is not kept";

    press(ui::Key::kBackspace);
    type("K");
    EXPECT_EQ(previews.back(), 3);
    press(ui::Key::kEscape);
    EXPECT_FALSE(a.isEditing());
    EXPECT_FALSE(bench.customs.a.active) << "Escape keeps nothing";
    EXPECT_EQ(previews.back(), -1);
}

// The stepper counts while typing, starting from the library entry's own steps per beat or the
// own rudiment's; opening and closing without a change keeps nothing.
TEST_F(TypingTest, TheStepperSetsTheStepsPerBeatOfTheTypedText) {
    const ui::MouseEvent more = at(476 - 112 - 8, 16);
    int triplets = 0;
    while (kLibrary[triplets].perBeat != 3)
        ++triplets;
    bench.setValue(kParamRudimentA, triplets);
    a.mouseDown(notation);
    press(ui::Key::kEnter);
    EXPECT_FALSE(bench.customs.a.active) << "an unchanged library notation stays the library's";

    a.mouseDown(notation);
    a.mouseDown(more);
    a.mouseDown(more);
    press(ui::Key::kEnter);
    ASSERT_TRUE(bench.customs.a.active);
    EXPECT_EQ(bench.customs.a.pattern.perBeat, 5);
    EXPECT_STREQ(bench.customs.a.text, kLibrary[triplets].notation);

    a.mouseDown(notation);
    EXPECT_EQ(a.field().text(), kLibrary[triplets].notation);
    a.mouseDown(at(476 - 112 - 96 + 8, 16)); // fewer
    press(ui::Key::kEnter);
    EXPECT_EQ(bench.customs.a.pattern.perBeat, 4);
}

// A click elsewhere (the field loses the keyboard) keeps a text that parses and drops one that
// does not: the card then shows what plays, with a notice in the header until it is used.
TEST_F(TypingTest, AClickElsewhereNeverLeavesAnErrorOnTheCard) {
    bench.setValue(kParamRudimentA, 15);
    a.mouseDown(notation);
    selectAll();
    type("R L X");
    a.field().keyboardLost();
    EXPECT_FALSE(a.isEditing()) << "no field left open without the keyboard";
    EXPECT_FALSE(bench.customs.a.active);
    EXPECT_EQ(previews.back(), -1);
    const ui::Image dropped = ui::renderToImage(a, 476, 84);
    EXPECT_GT(inkPixels(dropped, 56, 8, 200, 14, look::kError, 40), 0) << "the header says so";
    EXPECT_EQ(inkPixels(dropped, 56, 24, 300, 50, look::kError, 40), 0)
        << "name and notation show what plays";
    EXPECT_GT(drawnPixels(dropped, 56, 24, 300, 26), 0) << "the library name";

    a.mouseDown(at(476 - 20, 42)); // next: the card is used
    EXPECT_EQ(inkPixels(ui::renderToImage(a, 476, 84), 56, 8, 200, 14, look::kError, 40), 0);

    a.mouseDown(notation);
    selectAll();
    type("R lR");
    a.field().keyboardLost();
    EXPECT_FALSE(a.isEditing());
    EXPECT_STREQ(bench.customs.a.text, "R lR") << "a text that parses is kept";
}

// Every message the parser gives while typing fits the card whole, at every size the editor
// takes: broken on spaces into the header and name lines, no word cut, no "...".
TEST_F(TypingTest, TheParsersMessageWrapsWholeAtEverySize) {
    const std::string longStart(100, 'R'); // a three-digit offset
    const std::string bad[] = {
        "R X",           "L +R", "R+",   "~R", "Rl",
        "RRRRRRRRRRRRR", "R >",  "R ()", "",   "R " + std::string(126, 'R') + " R X",
    };
    for (const float scale : {0.5f, 1.0f, 2.0f}) {
        bench.ctx.unit = scale;
        a.setBounds(0, 0, 476 * scale, 84 * scale);
        const ui::Font font = look::monoFont(9.5f * scale);
        const float room = (476 - 112 - 96 - 56) * scale; // left of the stepper
        for (const std::string& text : bad) {
            for (const bool enter : {false, true}) {
                CustomRudiment custom;
                ParseError error;
                ASSERT_FALSE(makeCustom(text.c_str(), 4, custom, error)) << text;
                std::string expected =
                    "error at " + std::to_string(error.offset) + ": " + error.message;
                if (enter) expected = "NOT KEPT: " + expected;
                a.mouseDown(at(100 * scale, 62 * scale));
                selectAll();
                press(ui::Key::kBackspace);
                type(text);
                if (enter) press(ui::Key::kEnter);
                const std::vector<std::string> lines = a.problemLines();
                std::string joined;
                for (const std::string& line : lines) {
                    joined += (joined.empty() ? "" : " ") + line;
                    EXPECT_LE(font.nativeStringWidth(line), room) << line;
                }
                EXPECT_EQ(joined, expected) << scale;
                EXPECT_LE(lines.size(), 3u) << expected;
                a.cancelEditing();
            }
        }
    }
}

// The parser's messages that no text of at most 256 bytes reaches fit the smallest card too.
TEST(CardMessages, TheUntypableMessagesFitTheSmallestCardWhole) {
    const ui::Font font = look::monoFont(9.5f * 0.5f);
    for (const char* message : {"too many sub-positions in one slot",
                                "pattern longer than 256 slots", "longer than 256 bytes"}) {
        const std::string text = std::string("NOT KEPT: error at 256: ") + message;
        const std::vector<std::string> lines = look::wrap(text, font, 212 * 0.5f, 3);
        ASSERT_LE(lines.size(), 3u);
        EXPECT_EQ(lines.back().find("..."), std::string::npos) << text;
    }
}

// The wrap: whole words, the last line giving up words for "...", a long word alone.
TEST(TextWrap, BreaksOnSpacesAndNeverCutsAWord) {
    const ui::Font font = look::monoFont(10.0f); // 6 units a character
    struct Case {
        const char* text;
        float width;
        int maxLines;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three", 60.0f, 3, {"one two", "three"}},
        {"one two three four five", 48.0f, 2, {"one two", "three ..."}},
        {"unbreakable word", 30.0f, 3, {"unbreakable", "word"}},
        {"  spaced   out  ", 100.0f, 3, {"spaced out"}},
        {"", 100.0f, 3, {}},
        {"one two", 100.0f, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(look::wrap(c.text, font, c.width, c.maxLines), c.lines) << c.text;
}

// The notation's signs look unlike what a reader could take them for, at the sizes the card
// draws its name (18 units) and notation (10.5 units) lines, from the smallest editor to twice
// the default: the grace l is never the digit 1 (or the bar line, or a capital I). Differing
// pixels, summed, against the ink of the two glyphs.
TEST_F(CardTest, TheGraceLReadsAsAnLAtEverySize) {
    const auto render = [this](const char* text, float scale) {
        std::snprintf(bench.customs.a.text, sizeof bench.customs.a.text, "%s", text);
        bench.customs.a.active = true; // drawn as it is, parsed or not
        return ui::renderToImage(a, int(476 * scale), int(84 * scale));
    };
    for (const float scale : {0.5f, 1.0f, 2.0f}) {
        bench.ctx.unit = scale;
        a.setBounds(0, 0, 476 * scale, 84 * scale);
        const ui::Image grace = render("l", scale);
        for (const char* other : {"1", "|", "I"}) {
            const ui::Image look = render(other, scale);
            for (const ui::Rect line : {ui::Rect{56, 24, 20, 26}, ui::Rect{56, 54, 14, 16}}) {
                const int x = int(line.x * scale), y = int(line.y * scale);
                const int w = int(line.width * scale), h = int(line.height * scale);
                int differ = 0, ink = 0;
                for (int py = y; py < y + h; ++py)
                    for (int px = x; px < x + w; ++px) {
                        const int p = int(grace.pixel(px, py) >> 8 & 0xFF);
                        const int q = int(look.pixel(px, py) >> 8 & 0xFF);
                        differ += std::abs(p - q);
                        ink += std::max(0, std::max(p, q) - 0x40);
                    }
                // As drawn in the font, l and 1 differ by 31 % to 71 % of their ink.
                EXPECT_GT(differ * 4, ink * 3)
                    << "l against " << other << " at " << scale << " in the line at " << line.y;
            }
        }
    }
}

TEST_F(TypingTest, ASilentCardBOpensNoField) {
    bench.setValue(kParamBlend, kBlendA);
    b.setBounds(0, 0, 476, 84);
    b.mouseDown(notation);
    EXPECT_FALSE(b.isEditing());
    bench.setValue(kParamBlend, kBlendChain);
    b.mouseDown(notation);
    EXPECT_TRUE(b.isEditing());
}

} // namespace
} // namespace plok::editor
