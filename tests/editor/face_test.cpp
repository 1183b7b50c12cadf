// The face: where every widget sits at any width, which page shows what, the enable rules and
// the Amount caption, the blend sentence under the pointer, and the change check that repaints
// the face when a value changes behind the editor's back.
#include "editor/controls/knob.h"
#include "editor/controls/stepper.h"
#include "editor/editor.h"
#include "editor/face.h"
#include "editor/look/palette.h"
#include "engine/export.h"
#include "engine/params.h"
#include "support/temp_folder.h"
#include "ui/image.h"
#include "ui/mouse_router.h"
#include "widget_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plok {
namespace {

using editor::Face;
namespace fs = std::filesystem;

// A root frame that stands in for the window: it records what the face asks to repaint.
class Root : public ui::Frame, private ui::FrameHost {
  public:
    Root() { setHost(this); }
    ~Root() override { setHost(nullptr); }

    std::vector<ui::Rect> invalidated;

  private:
    void invalidate(ui::Rect area) override { invalidated.push_back(area); }
    void frameLeaving(ui::Frame&) override {}
};

// A face on its own store, whose messages are applied as the plug-in applies them.
class FaceTest : public ::testing::Test {
  protected:
    FaceTest() {
        root.addChild(&face);
        resize(1000);
    }

    void resize(int width) {
        root.setBounds(0, 0, float(width), float(width) * 0.68f);
        face.setBounds(0, 0, float(width), float(width) * 0.68f);
    }

    void set(std::uint32_t id, double value) { applyParam(params, id, value); }

    ui::Frame& child(std::size_t index) { return *face.children().at(index); }

    ui::Image render() { return ui::renderToImage(face, 1000, 680); }

    Params params;
    View view;
    CustomRudiments customs;
    PresetKey preset;
    std::vector<GuiEvent> sent;
    Face face{editor::Ctx{params, view, customs, preset,
                          [this](const GuiEvent& event) {
                              sent.push_back(event);
                              if (event.kind == GuiEvent::kValue)
                                  applyParam(params, event.id, event.value);
                          },
                          [this](std::uint32_t param, const CustomRudiment& custom) {
                              customOf(customs, param) = custom;
                          },
                          [this](const PresetKey& key) { preset = key; }}};
    Root root;
};

enum Where { kPlay, kAdvanced, kBoth, kOverlay };

struct Row {
    const char* widget;
    ui::Rect design;
    Where page;
};

// The face's children in the order they are added, with their bounds in design units.
const Row kLayout[] = {
    {"card A", {16, 66, 476, 84}, kPlay},
    {"card B", {508, 66, 476, 84}, kPlay},
    {"pattern view", {16, 162, 822, 252}, kPlay},
    {"drag tile", {850, 162, 134, 150}, kPlay},
    {"re-roll", {850, 320, 134, 62}, kPlay},
    {"sheet tile", {850, 390, 134, 24}, kPlay},
    {"blend", {92, 426, 892, 30}, kPlay},
    {"Amount", {24, 514, 92, 100}, kPlay},
    {"B offset", {124, 514, 172, 46}, kPlay},
    {"B drift", {124, 572, 172, 46}, kPlay},
    {"Mutate", {322, 514, 92, 100}, kPlay},
    {"Seed", {422, 514, 114, 46}, kPlay},
    {"Evolve", {422, 589, 114, 29}, kPlay},
    {"Rotate", {560, 514, 178, 46}, kPlay},
    {"Grid", {560, 572, 178, 46}, kPlay},
    {"Reverse", {560, 626, 86, 26}, kPlay},
    {"Invert", {652, 626, 86, 26}, kPlay},
    {"Rate", {764, 531, 210, 29}, kPlay},
    {"Voicing", {764, 572, 210, 46}, kPlay},
    {"Swing", {764, 622, 210, 40}, kPlay},
    {"Note R", {26, 92, 132, 46}, kAdvanced},
    {"Note L", {166, 92, 132, 46}, kAdvanced},
    {"Kick note", {306, 92, 132, 46}, kAdvanced},
    {"Call note", {446, 92, 132, 46}, kAdvanced},
    {"Channel", {586, 92, 132, 46}, kAdvanced},
    {"Trigger", {742, 109, 232, 29}, kAdvanced},
    {"Ghost vel", {24, 200, 92, 110}, kAdvanced},
    {"Grace vel", {120, 200, 92, 110}, kAdvanced},
    {"Tap vel", {216, 200, 92, 110}, kAdvanced},
    {"Accent vel", {312, 200, 92, 110}, kAdvanced},
    {"Grace gap", {428, 200, 92, 110}, kAdvanced},
    {"Buzz bounces", {524, 200, 92, 110}, kAdvanced},
    {"Gate", {620, 200, 92, 110}, kAdvanced},
    {"Human vel", {762, 200, 92, 110}, kAdvanced},
    {"Human time", {858, 200, 92, 110}, kAdvanced},
    {"Roll styles", {26, 370, 948, 30}, kAdvanced},
    {"preset bar", {290, 16, 390, 26}, kBoth},
    {"tabs", {694, 16, 170, 26}, kBoth},
    {"mark", {913.7022f, 21, 70.2978f, 15}, kBoth},
    {"word mark", {17.6f, 16.8f, 97.6f, 22.7126f}, kBoth},
    {"browser", {0, 56, 1000, 624}, kOverlay},
    {"preset browser", {0, 56, 1000, 624}, kOverlay},
};

constexpr std::size_t kCardA = 0;
constexpr std::size_t kBlendSelector = 6;
constexpr std::size_t kAmountKnob = 7;
constexpr std::size_t kTabs = 37;
constexpr std::size_t kBrowser = 40;

TEST_F(FaceTest, EveryWidgetSitsAtItsDesignBoundsTimesTheUnitAtAnyWidth) {
    ASSERT_EQ(face.children().size(), std::size(kLayout));
    for (int width : {1000, 1500, 733}) {
        resize(width);
        const float u = float(width) / 1000.0f;
        for (std::size_t i = 0; i < std::size(kLayout); ++i) {
            SCOPED_TRACE(testing::Message() << kLayout[i].widget << " at width " << width);
            const ui::Rect b = child(i).bounds();
            const ui::Rect d = kLayout[i].design;
            EXPECT_FLOAT_EQ(b.x, d.x * u);
            EXPECT_FLOAT_EQ(b.y, d.y * u);
            EXPECT_FLOAT_EQ(b.width, d.width * u);
            EXPECT_FLOAT_EQ(b.height, d.height * u);
        }
    }
}

TEST_F(FaceTest, EachPageShowsItsOwnWidgetsAndBothShowTheHeader) {
    auto expectPage = [&](int page) {
        EXPECT_EQ(face.page(), page);
        for (std::size_t i = 0; i < std::size(kLayout); ++i) {
            SCOPED_TRACE(kLayout[i].widget);
            const Where where = kLayout[i].page;
            const bool shown = where == kBoth || (where == kPlay && page == editor::kPlayPage) ||
                               (where == kAdvanced && page == editor::kAdvancedPage);
            EXPECT_EQ(child(i).isVisible(), shown);
        }
    };
    expectPage(editor::kPlayPage);

    // The tabs switch pages: the right half is ADVANCED, the left half PLAY.
    ui::Frame& tabs = child(kTabs);
    ui::MouseEvent press;
    press.position = {tabs.width() * 0.75f, tabs.height() / 2};
    press.repeatClickCount = 1;
    tabs.mouseDown(press);
    expectPage(editor::kAdvancedPage);
    press.position.x = tabs.width() * 0.25f;
    tabs.mouseDown(press);
    expectPage(editor::kPlayPage);
    EXPECT_TRUE(sent.empty()) << "a page is the editor's own, not a parameter";
}

TEST_F(FaceTest, ACardOpensTheBrowserOverThePlayPageAndSwitchingPagesClosesIt) {
    ui::Frame& browser = child(kBrowser);
    EXPECT_FALSE(browser.isVisible());
    ui::MouseEvent press;
    press.position = {100, 40}; // on the card's name
    press.repeatClickCount = 1;
    child(kCardA).mouseDown(press);
    EXPECT_TRUE(browser.isVisible());
    face.showPage(editor::kAdvancedPage);
    EXPECT_FALSE(browser.isVisible());
    face.showPage(editor::kPlayPage);
    EXPECT_FALSE(browser.isVisible());
    EXPECT_TRUE(sent.empty()) << "opening the browser changes nothing";
}

// The blend styles by number: 0 A ONLY, 1 CHAIN, 2 SPLICE, 3 CHIMERA, 4 MORPH, 5 HOCKET,
// 6 GRAFT, 7 DUET, 8 CHOP.
TEST_F(FaceTest, TheEnableRulesAndTheAmountCaptionFollowBlendMutateAndVoicing) {
    struct Case {
        int blend;
        bool amount;
        const char* caption;
        bool offset;
    };
    const Case cases[] = {
        {0, false, "Amount", false},     {1, false, "Amount", true},
        {2, false, "Amount", true},      {3, true, "Chance of B", true},
        {4, true, "Chance of B", true},  {5, false, "Amount", true},
        {6, false, "Amount", true},      {7, false, "Amount", true},
        {8, true, "Swap chance", false},
    };
    auto& amount = dynamic_cast<editor::Knob&>(child(kAmountKnob));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Blend " << c.blend);
        set(kParamBlend, c.blend);
        set(kParamMutate, 0.0);
        EXPECT_EQ(amount.label(), c.caption);
        EXPECT_EQ(amount.enabled(), c.amount);
        EXPECT_EQ(editor::blendsWithOffset(params), c.offset);
        EXPECT_EQ(editor::seedEnabled(params), c.amount) << "Seed and Evolve follow Amount";
        set(kParamMutate, 0.01);
        EXPECT_TRUE(editor::seedEnabled(params)) << "any mutation uses the seed";
    }
    for (int voicing = 0; voicing <= 16; ++voicing) {
        set(kParamVoicing, voicing);
        EXPECT_EQ(editor::customNotesEnabled(params), voicing == 16) << "Voicing " << voicing;
    }
}

// The colours the rules pick, as drawn: the Amount knob's body and B offset's left arrow.
TEST_F(FaceTest, DisabledControlsAreDrawnInTheirDisabledColours) {
    const int knobX = 24 + 46, knobY = 514 + 50;
    const int arrowX = 124 + 13, arrowY = 514 + 17 + 14;
    set(kParamBlend, 1); // CHAIN: Amount off, B offset on
    ui::Image image = render();
    EXPECT_EQ(image.pixel(knobX, knobY), look::kKnobBodyDisabled);
    EXPECT_EQ(image.pixel(arrowX, arrowY), look::kRule);
    set(kParamBlend, 8); // CHOP: Amount on, B offset off
    image = render();
    EXPECT_EQ(image.pixel(knobX, knobY), look::kKnobBody);
    EXPECT_EQ(image.pixel(arrowX, arrowY), look::kMuted);
}

// The rows of a box that hold more than one colour: where some text is drawn.
int rowsWithText(const ui::Image& image, int x, int y, int w, int h) {
    int rows = 0;
    for (int py = y; py < y + h; ++py) {
        bool varies = false;
        for (int px = x + 1; px < x + w && !varies; ++px)
            varies = image.pixel(px, py) != image.pixel(x, py);
        rows += varies;
    }
    return rows;
}

TEST_F(FaceTest, TheNotesHelpLineShowsOnlyUntilVoicingIsCustom) {
    face.showPage(editor::kAdvancedPage);
    set(kParamVoicing, 3);
    EXPECT_GT(rowsWithText(render(), 588, 142, 386, 12), 0);
    set(kParamVoicing, 16);
    EXPECT_EQ(rowsWithText(render(), 588, 142, 386, 12), 0);
}

std::size_t layoutIndex(const char* widget) {
    for (std::size_t i = 0; i < std::size(kLayout); ++i)
        if (std::string(kLayout[i].widget) == widget) return i;
    return std::size(kLayout);
}

// Note R and Note L show the keys that play, not what they hold while a voicing chooses, and
// every key that sounds has its drum's name under its stepper.
TEST_F(FaceTest, TheKeySteppersShowTheKeysThatPlayWithTheirDrumNames) {
    face.showPage(editor::kAdvancedPage);
    auto& noteR = dynamic_cast<editor::Stepper&>(child(layoutIndex("Note R")));
    auto& noteL = dynamic_cast<editor::Stepper&>(child(layoutIndex("Note L")));
    set(kParamNoteR, 40);
    set(kParamNoteL, 45);
    struct Case {
        int voicing;
        const char* right;
        const char* left;
    };
    for (const Case& c : {Case{9, "60", "61"}, Case{0, "38", "38"}, Case{16, "40", "45"}}) {
        SCOPED_TRACE(c.voicing);
        set(kParamVoicing, c.voicing);
        EXPECT_EQ(noteR.shownText(), c.right);
        EXPECT_EQ(noteL.shownText(), c.left);
    }
    const int nameY = 141, nameHeight = 12;
    set(kParamKickNote, -1);
    const ui::Image image = render();
    for (const char* stepper : {"Note R", "Note L", "Call note"}) {
        const ui::Rect box = kLayout[layoutIndex(stepper)].design;
        EXPECT_GT(rowsWithText(image, int(box.x), nameY, int(box.width), nameHeight), 0) << stepper;
    }
    const ui::Rect kick = kLayout[layoutIndex("Kick note")].design;
    EXPECT_EQ(rowsWithText(image, int(kick.x), nameY, int(kick.width), nameHeight), 0)
        << "a silenced kick has no drum";
}

// The blend sentence's box, and its strongest red: the ink is bright in every channel, the
// teal has almost no red.
constexpr int kSentenceX = 94, kSentenceY = 461, kSentenceW = 880, kSentenceH = 18;

std::uint32_t brightestRed(const ui::Image& image) {
    std::uint32_t red = 0;
    for (int y = kSentenceY; y < kSentenceY + kSentenceH; ++y)
        for (int x = kSentenceX; x < kSentenceX + kSentenceW; ++x)
            red = std::max(red, (image.pixel(x, y) >> 16) & 0xFF);
    return red;
}

// Where the sentence has ink, whatever its colour.
std::vector<bool> sentenceShape(const ui::Image& image) {
    std::vector<bool> shape;
    for (int y = kSentenceY; y < kSentenceY + kSentenceH; ++y)
        for (int x = kSentenceX; x < kSentenceX + kSentenceW; ++x)
            shape.push_back(image.pixel(x, y) != look::kBackground);
    return shape;
}

TEST_F(FaceTest, HoveringABlendShowsItsSentenceInTealAndLeavingShowsTheCurrentOneInInk) {
    ui::Frame& blend = child(kBlendSelector);
    const float segment = (blend.width() - 8 * 5.0f) / 9;
    ui::MouseRouter pointer(face);
    auto hover = [&](int n) {
        pointer.move(
            {blend.bounds().x + float(n) * (segment + 5.0f) + segment / 2, blend.bounds().y + 15},
            false);
    };
    set(kParamBlend, 2);
    const std::vector<bool> splice = sentenceShape(render());
    set(kParamBlend, 7);
    const ui::Image duet = render();
    EXPECT_GT(brightestRed(duet), 0xC0u);

    hover(2);
    EXPECT_EQ(face.hoveredBlend(), 2);
    const ui::Image hovered = render();
    EXPECT_LT(brightestRed(hovered), 0x60u);
    EXPECT_EQ(sentenceShape(hovered), splice) << "the hovered style's sentence";

    pointer.leave();
    EXPECT_EQ(face.hoveredBlend(), -1);
    const ui::Image left = render();
    EXPECT_GT(brightestRed(left), 0xC0u);
    EXPECT_EQ(sentenceShape(left), sentenceShape(duet)) << "the current style's sentence";
}

bool coversFace(const std::vector<ui::Rect>& areas, const ui::Rect& face) {
    return std::any_of(areas.begin(), areas.end(), [&](const ui::Rect& r) {
        return r.x <= face.x && r.y <= face.y && r.right() >= face.right() &&
               r.bottom() >= face.bottom();
    });
}

TEST_F(FaceTest, AValueChangedBehindTheEditorsBackRepaintsTheFaceAtTheNextTickOnBothPages) {
    for (int page : {editor::kPlayPage, editor::kAdvancedPage}) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        face.showPage(page);
        ui::tickFrames(root);
        root.invalidated.clear();
        ui::tickFrames(root);
        EXPECT_TRUE(root.invalidated.empty()) << "nothing changed: nothing to repaint";

        set(kParamKickNote, params.get(kParamKickNote) + 1); // as host automation does
        EXPECT_TRUE(root.invalidated.empty()) << "the store tells nobody";
        ui::tickFrames(root);
        EXPECT_TRUE(coversFace(root.invalidated, face.bounds()));
        root.invalidated.clear();
        ui::tickFrames(root);
        EXPECT_TRUE(root.invalidated.empty()) << "repainted once";
    }
}

TEST_F(FaceTest, AnOwnRudimentChangedBehindTheEditorsBackRepaintsTheFace) {
    ui::tickFrames(root);
    root.invalidated.clear();
    ParseError error;
    ASSERT_TRUE(makeCustom("R L", 4, customs.b, error)); // as a loaded state does
    ui::tickFrames(root);
    EXPECT_TRUE(coversFace(root.invalidated, face.bounds()));
    root.invalidated.clear();
    customs.b.pattern.perBeat = 5;
    ui::tickFrames(root);
    EXPECT_TRUE(coversFace(root.invalidated, face.bounds())) << "steps per beat count too";
    root.invalidated.clear();
    ui::tickFrames(root);
    EXPECT_TRUE(root.invalidated.empty()) << "repainted once";
}

// The sheet tile's sheet is titled after the preset the editor loaded while the values are still
// the preset's, as the preset bar's "changed" mark tells; after a change, after what plays alone.
TEST_F(FaceTest, TheSheetOfAnUnchangedPresetIsTitledAfterIt) {
    const test::TempFolder exports("plok-face-sheet");
    const test::ScopedEnv folder("PLOK_EXPORT_DIR", exports.path().string());
    editor::PresetCatalog& catalog = face.presetCatalog();
    PresetKey key;
    ASSERT_TRUE(makePresetKey("Marching", 8, "Basel Reveille", 14, key));
    const Preset* loaded = catalog.preset(catalog.indexOf(key));
    ASSERT_NE(loaded, nullptr);
    face.context().load(*loaded, key);
    auto& sheetTile = static_cast<editor::SheetTile&>(child(5));
    const auto savedTitle = [&] {
        sheetTile.mouseDown(test::at(60, 12));
        sheetTile.mouseUp(test::at(60, 12));
        EXPECT_EQ(sheetTile.status(), "SAVED");
        const fs::path file = exports.path() / (fileStem(face.context().settings()) + ".musicxml");
        std::ifstream in(file);
        const std::string xml((std::istreambuf_iterator<char>(in)), {});
        const std::size_t from = xml.find("<movement-title>") + 16;
        return xml.substr(from, xml.find("</movement-title>") - from);
    };
    const std::string plays = exportTitle(face.context().settings());
    EXPECT_EQ(savedTitle(), "Basel Reveille \u2014 " + plays);
    face.context().change(kParamSeed, params.get(kParamSeed) + 1);
    EXPECT_EQ(savedTitle(), plays);
}

TEST(CreateEditor, OpensAt1000By680WithTheFaceFillingTheWindow) {
    Params params;
    View view;
    CustomRudiments customs;
    PresetKey preset;
    auto window =
        createEditor(editor::Ctx{params, view, customs, preset, [](const GuiEvent&) {}, {}, {}});
    EXPECT_FLOAT_EQ(window->width(), 1000.0f);
    EXPECT_FLOAT_EQ(window->height(), 680.0f);
    ASSERT_EQ(window->children().size(), 1u);
    EXPECT_EQ(window->children()[0], &window->face());
    EXPECT_FLOAT_EQ(window->face().width(), 1000.0f);
    EXPECT_FLOAT_EQ(window->face().height(), 680.0f);
    EXPECT_EQ(window->face().page(), editor::kPlayPage);
}

} // namespace
} // namespace plok
