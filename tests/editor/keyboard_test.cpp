// The editor from the keyboard, with synthetic key events through the kit's window (offscreen:
// the focus needs no display): the stepping keys of every kind of control and the messages they
// send, the focus order of both pages and of the open browser, the keys of the cards, the
// browser and Roll, Escape, the hint line, and the focus ring drawn on a dark and a yellow face.
#include "editor/browser.h"
#include "editor/controls/knob.h"
#include "editor/controls/segmented.h"
#include "editor/controls/slider.h"
#include "editor/controls/stepper.h"
#include "editor/controls/toggle.h"
#include "editor/drag_tile.h"
#include "editor/editor.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/pattern_view.h"
#include "editor/preset_bar.h"
#include "editor/preset_browser.h"
#include "editor/roll.h"
#include "editor/rudiment_card.h"
#include "editor/sheet_tile.h"
#include "engine/export.h"
#include "engine/library.h"
#include "engine/render.h"
#include "engine/sheet.h"
#include "pixels.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "ui/image.h"
#include "widget_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace plok {
namespace {

using editor::FocusStop;
using ui::Key;

ui::KeyEvent press(Key key, bool shift = false, bool control = false) {
    ui::KeyEvent event;
    event.key = key;
    event.shift = shift;
    event.control = control;
    return event;
}

ui::KeyEvent typed(const char* text, bool control = false) {
    ui::KeyEvent event;
    event.text = text;
    event.control = control;
    return event;
}

const ui::KeyEvent kSpace = typed(" ");

// One control alone in a window, focused.
class ControlWindow : public ui::Window {
  public:
    explicit ControlWindow(ui::Frame& control) : control_(control) {
        addChild(&control);
        setWindowDimensions(300, 120);
        control.setFocus();
    }
    void resized() override { control_.setBounds(10, 10, 200, 100); }

  private:
    ui::Frame& control_;
};

enum Kind { kKnob, kSlider, kStepper, kSegmented, kToggle };

std::unique_ptr<ui::Frame> makeControl(Kind kind, std::uint32_t id, editor::Ctx& ctx) {
    switch (kind) {
    case kKnob:
        return std::make_unique<editor::Knob>(id, ctx);
    case kSlider:
        return std::make_unique<editor::Slider>(id, ctx);
    case kStepper:
        return std::make_unique<editor::Stepper>(id, ctx, nullptr);
    case kSegmented:
        return std::make_unique<editor::Segmented>(
            id, ctx, std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I"}, true);
    case kToggle:
        return std::make_unique<editor::Toggle>(id, ctx, "On");
    }
    return nullptr;
}

// Each press is one gesture: begin, the new value, end; a press that changes nothing sends
// nothing. Keys outside a control's rule (and anything with Ctrl) are not taken: they go on to
// the host.
TEST(ControlKeys, EachKeySetsTheValueAsOneGesture) {
    struct Case {
        const char* what;
        Kind kind;
        std::uint32_t id;
        double start;
        ui::KeyEvent key;
        bool taken;
        double expected; // the stored value after the key
        bool sends;      // one gesture with the expected value, else nothing
    };
    const Case cases[] = {
        {"knob: Right is 1 % up", kKnob, kParamMutate, 0.0, press(Key::kRight), true, 0.01, true},
        {"knob: Up as Right", kKnob, kParamMutate, 0.5, press(Key::kUp), true, 0.51, true},
        {"knob: Shift+Right 0.1 %", kKnob, kParamMutate, 0.0, press(Key::kRight, true), true, 0.001,
         true},
        {"knob: Left at the bottom", kKnob, kParamMutate, 0.0, press(Key::kLeft), true, 0.0, false},
        {"knob: Down", kKnob, kParamMutate, 0.25, press(Key::kDown), true, 0.24, true},
        {"knob: Page Up 10 %", kKnob, kParamMutate, 0.5, press(Key::kPageUp), true, 0.6, true},
        {"knob: Page Up stops at the top", kKnob, kParamMutate, 0.95, press(Key::kPageUp), true,
         1.0, true},
        {"knob: End", kKnob, kParamMutate, 0.2, press(Key::kEnd), true, 1.0, true},
        {"knob: Home", kKnob, kParamMutate, 0.2, press(Key::kHome), true, 0.0, true},
        {"knob: Delete the default", kKnob, kParamAmount, 0.9, press(Key::kDelete), true, 0.5,
         true},
        {"knob: Backspace the default", kKnob, kParamAmount, 0.1, press(Key::kBackspace), true, 0.5,
         true},
        {"knob: Ctrl+Right is the host's", kKnob, kParamMutate, 0.0,
         press(Key::kRight, false, true), false, 0.0, false},
        {"knob: the space bar is the host's", kKnob, kParamMutate, 0.0, kSpace, false, 0.0, false},
        {"knob: Enter is the host's", kKnob, kParamMutate, 0.0, press(Key::kEnter), false, 0.0,
         false},
        {"slider: Right on 0 .. 0.5", kSlider, kParamSwing, 0.25, press(Key::kRight), true, 0.255,
         true},
        {"slider: Shift+Left", kSlider, kParamSwing, 0.25, press(Key::kLeft, true), true, 0.2495,
         true},
        {"slider: End", kSlider, kParamSwing, 0.0, press(Key::kEnd), true, 0.5, true},
        {"stepper: Right one step", kStepper, kParamSeed, 5.0, press(Key::kRight), true, 6.0, true},
        {"stepper: Shift changes no step", kStepper, kParamSeed, 5.0, press(Key::kRight, true),
         true, 6.0, true},
        {"stepper: Right at the top stops", kStepper, kParamSeed, 999.0, press(Key::kRight), true,
         999.0, false},
        {"stepper: Page Up 10 % of 1 .. 999", kStepper, kParamSeed, 5.0, press(Key::kPageUp), true,
         105.0, true},
        {"stepper: Page Down stops at the bottom", kStepper, kParamSeed, 50.0,
         press(Key::kPageDown), true, 1.0, true},
        {"stepper: Page Up on a small range is one step", kStepper, kParamGrid, 0.0,
         press(Key::kPageUp), true, 1.0, true},
        {"stepper: Home", kStepper, kParamSeed, 500.0, press(Key::kHome), true, 1.0, true},
        {"stepper: Delete", kStepper, kParamSeed, 500.0, press(Key::kDelete), true, 1.0, true},
        {"segmented: Right the next", kSegmented, kParamBlend, 0.0, press(Key::kRight), true, 1.0,
         true},
        {"segmented: Left at the first", kSegmented, kParamBlend, 0.0, press(Key::kLeft), true, 0.0,
         false},
        {"segmented: End the last", kSegmented, kParamBlend, 2.0, press(Key::kEnd), true, 8.0,
         true},
        {"segmented: the space bar presses it", kSegmented, kParamBlend, 3.0, kSpace, true, 3.0,
         false},
        {"toggle: the space bar flips", kToggle, kParamReverse, 0.0, kSpace, true, 1.0, true},
        {"toggle: Enter flips", kToggle, kParamReverse, 1.0, press(Key::kEnter), true, 0.0, true},
        {"toggle: Right switches on", kToggle, kParamReverse, 0.0, press(Key::kRight), true, 1.0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WidgetHarness h;
        applyParam(h.params, c.id, c.start);
        const std::unique_ptr<ui::Frame> control = makeControl(c.kind, c.id, h.ctx);
        ControlWindow window(*control);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_EQ(window.dispatchKey(c.key), c.taken);
        EXPECT_DOUBLE_EQ(h.params.get(c.id), c.expected);
        if (!c.sends) {
            EXPECT_TRUE(h.sent.empty());
            continue;
        }
        ASSERT_EQ(h.sent.size(), 3u);
        EXPECT_EQ(h.sent[0].kind, GuiEvent::kBegin);
        EXPECT_EQ(h.sent[1].kind, GuiEvent::kValue);
        EXPECT_EQ(h.sent[2].kind, GuiEvent::kEnd);
        for (const GuiEvent& e : h.sent)
            EXPECT_EQ(e.id, c.id);
    }
}

// Steps land on whole thousandths of the range: three steps up from 0 % are 3 % exactly, as a
// typed "3 %" is, and the way back ends on 0 exactly.
TEST(ControlKeys, StepsLandOnRoundValues) {
    test::WidgetHarness h;
    editor::Knob knob(kParamMutate, h.ctx);
    ControlWindow window(knob);
    for (int i = 0; i < 3; ++i)
        window.dispatchKey(press(Key::kRight));
    EXPECT_EQ(h.params.get(kParamMutate), 0.03);
    for (int i = 0; i < 3; ++i)
        window.dispatchKey(press(Key::kLeft));
    EXPECT_EQ(h.params.get(kParamMutate), 0.0);
}

// A control without the focus takes no key, even with the pointer over it.
TEST(ControlKeys, AControlWithoutTheFocusTakesNoKey) {
    test::WidgetHarness h;
    editor::Knob knob(kParamMutate, h.ctx);
    ControlWindow window(knob);
    knob.releaseFocus();
    EXPECT_FALSE(knob.keyDown(press(Key::kRight)));
    EXPECT_TRUE(h.sent.empty());
}

// The whole editor, offscreen, on a store of its own whose messages are applied as the plug-in
// applies them.
class EditorKeys : public ::testing::Test {
  protected:
    editor::Face& face() { return window->face(); }
    ui::Frame& child(std::size_t index) { return *face().children().at(index); }
    editor::PresetBar& presetBar() { return static_cast<editor::PresetBar&>(child(36)); }
    ui::Frame& tabs() { return child(37); }
    editor::RudimentCard& cardA() { return static_cast<editor::RudimentCard&>(child(0)); }
    editor::Browser& browser() { return static_cast<editor::Browser&>(child(40)); }
    editor::PresetBrowser& presetBrowser() {
        return static_cast<editor::PresetBrowser&>(child(41));
    }
    editor::Roll& roll() { return static_cast<editor::Roll&>(child(4)); }
    editor::PatternView& patternView() { return static_cast<editor::PatternView&>(child(2)); }
    editor::DragTile& dragTile() { return static_cast<editor::DragTile&>(child(3)); }
    editor::SheetTile& sheetTile() { return static_cast<editor::SheetTile&>(child(5)); }

    bool key(const ui::KeyEvent& event) { return window->dispatchKey(event); }
    FocusStop focused() {
        ui::Frame* f = window->focusedFrame();
        return {f, f ? f->focusPart() : 0};
    }
    // The stops Tab visits from the first page button until it comes back to it.
    std::vector<FocusStop> tabRound(bool backwards = false) {
        std::vector<FocusStop> visited;
        do {
            visited.push_back(focused());
            key(press(Key::kTab, backwards));
        } while (!(focused() == visited.front()) && visited.size() < 200);
        return visited;
    }

    std::unique_ptr<editor::EditorWindow> makeWindow() {
        return createEditor(editor::Ctx{params, view, customs, preset,
                                        [this](const GuiEvent& event) {
                                            if (event.kind == GuiEvent::kValue)
                                                applyParam(params, event.id, event.value);
                                        },
                                        [this](std::uint32_t param, const CustomRudiment& custom) {
                                            customOf(customs, param) = custom;
                                        },
                                        [this](const PresetKey& key) { preset = key; }});
    }

    Params params;
    View view;
    CustomRudiments customs;
    PresetKey preset;
    std::unique_ptr<editor::EditorWindow> window = makeWindow();
};

// Reading order: the preset bar (previous, name, next), the page buttons, card A (browse,
// previous, next, notation), card B, the pattern
// view, the drag tile, Roll (and its undo row once there is something to undo), the sheet tile, the
// blend segments as one stop, then the panels left to right, each top to bottom. Shift+Tab goes
// back.
TEST_F(EditorKeys, TabFollowsTheReadingOrderOfThePlayPage) {
    std::vector<FocusStop> expected = {
        {&presetBar(), 0}, {&presetBar(), 1}, {&presetBar(), 2}, {&tabs(), 0}, {&tabs(), 1}};
    for (std::size_t card : {0, 1})
        for (int part = 0; part < 4; ++part)
            expected.push_back({&child(card), part});
    for (std::size_t i = 2; i <= 19; ++i) // pattern view .. swing, in the face's order
        expected.push_back({&child(i), 0});

    presetBar().setFocus(0);
    EXPECT_EQ(tabRound(), expected);
    presetBar().setFocus(0);
    std::vector<FocusStop> backwards = tabRound(true);
    std::reverse(backwards.begin() + 1, backwards.end());
    EXPECT_EQ(backwards, expected);

    // Roll's undo row is a stop after a roll; card B's notation is none while B is silent.
    roll().setFocus(editor::Roll::kRollPart);
    ASSERT_TRUE(key(press(Key::kEnter)));
    applyParam(params, kParamBlend, kBlendA);
    expected.insert(expected.begin() + 16, FocusStop{&roll(), editor::Roll::kUndoPart});
    expected.erase(expected.begin() + 12); // card B's notation
    EXPECT_EQ(face().focusOrder(), expected);
}

TEST_F(EditorKeys, TabFollowsTheReadingOrderOfTheAdvancedPage) {
    tabs().setFocus(1);
    ASSERT_TRUE(key(kSpace));
    ASSERT_EQ(face().page(), editor::kAdvancedPage);
    std::vector<FocusStop> expected = {
        {&presetBar(), 0}, {&presetBar(), 1}, {&presetBar(), 2}, {&tabs(), 0}, {&tabs(), 1}};
    for (std::size_t i = 20; i <= 35; ++i) // Note R .. the Roll styles chips
        expected.push_back({&child(i), 0});
    presetBar().setFocus(0);
    EXPECT_EQ(tabRound(), expected);
}

// Enter on card A's browse button opens the browser, which takes the focus on the current
// entry. Its stops: the family tabs, the cards of the page, KEEP, CLOSE. The arrows audition;
// Escape closes as CLOSE does, and the focus goes back to the card.
TEST_F(EditorKeys, TheOpenBrowserHasItsOwnStopsAndArrowsAudition) {
    cardA().setFocus(editor::RudimentCard::kBrowsePart);
    ASSERT_TRUE(key(press(Key::kEnter)));
    ASSERT_TRUE(browser().isShowing());
    const int current = int(params.get(kParamRudimentA));
    const int family = kLibrary[current].family;
    std::vector<int> entries;
    for (int i = 0; i < kLibrarySize; ++i)
        if (kLibrary[i].family == family) entries.push_back(i);
    ASSERT_LE(entries.size(), std::size_t(editor::Browser::kPerPage));
    const int slot = int(std::find(entries.begin(), entries.end(), current) - entries.begin());
    EXPECT_EQ(focused(), (FocusStop{&browser(), editor::Browser::kCardPart + slot}));

    std::vector<FocusStop> expected;
    for (int tab = 0; tab < kFamilyCount; ++tab)
        expected.push_back({&browser(), tab});
    for (std::size_t k = 0; k < entries.size(); ++k)
        expected.push_back({&browser(), editor::Browser::kCardPart + int(k)});
    expected.push_back({&browser(), editor::Browser::kKeepPart});
    expected.push_back({&browser(), editor::Browser::kClosePart});
    EXPECT_EQ(face().focusOrder(), expected);

    ASSERT_LT(slot + 1, int(entries.size()));
    ASSERT_TRUE(key(press(Key::kRight)));
    EXPECT_EQ(params.get(kParamRudimentA), entries[std::size_t(slot + 1)]) << "auditioned";
    ASSERT_TRUE(key(press(Key::kEscape)));
    EXPECT_FALSE(browser().isShowing());
    EXPECT_EQ(params.get(kParamRudimentA), current) << "Escape puts back what was set";
    EXPECT_EQ(focused(), (FocusStop{&cardA(), editor::RudimentCard::kBrowsePart}));

    // Enter on a card keeps it.
    ASSERT_TRUE(key(press(Key::kEnter)));
    ASSERT_TRUE(key(press(Key::kLeft)));
    ASSERT_TRUE(key(press(Key::kEnter)));
    EXPECT_FALSE(browser().isShowing());
    EXPECT_EQ(params.get(kParamRudimentA), entries[std::size_t(std::max(slot - 1, 0))]);
}

// The preset bar's arrows load presets (Space or Enter on an arrow, Left or Right anywhere on
// the bar); Enter on its name opens the preset browser on the loaded preset, whose stops are its
// category tabs, the presets of the page and its five buttons. Down auditions the next preset,
// Escape puts back what was set and gives the focus back to the name, Enter keeps; Ctrl+Z on the
// bar or at Roll undoes a preset load.
TEST_F(EditorKeys, ThePresetBarAndItsBrowserFromTheKeyboard) {
    editor::PresetCatalog& catalog = face().presetCatalog();
    catalog.finishScan();
    const auto& presets = catalog.presets();
    ASSERT_GE(presets.size(), 3u);
    auto loaded = [&] { return catalog.indexOf(preset); };

    presetBar().setFocus(editor::PresetBar::kNextPart);
    ASSERT_TRUE(key(press(Key::kEnter)));
    EXPECT_EQ(loaded(), 0);
    ASSERT_TRUE(key(press(Key::kRight)));
    EXPECT_EQ(loaded(), 1);
    presetBar().setFocus(editor::PresetBar::kPreviousPart);
    ASSERT_TRUE(key(kSpace));
    EXPECT_EQ(loaded(), 0);

    presetBar().setFocus(editor::PresetBar::kNamePart);
    ASSERT_TRUE(key(kSpace));
    ASSERT_TRUE(presetBrowser().isShowing());
    EXPECT_EQ(focused(), (FocusStop{&presetBrowser(), editor::PresetBrowser::kRowPart}));
    const std::vector<FocusStop> order = face().focusOrder();
    const std::size_t categories = catalog.categories().size();
    std::size_t inFirst = 0;
    for (const auto& listing : presets)
        inFirst += listing.category == presets.front().category;
    ASSERT_EQ(order.size(), categories + inFirst + 5);
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i].frame, &presetBrowser());
        const int part = i < categories ? editor::PresetBrowser::kTabPart + int(i)
                         : i < categories + inFirst
                             ? editor::PresetBrowser::kRowPart + int(i - categories)
                             : editor::PresetBrowser::kSavePart + int(i - categories - inFirst);
        EXPECT_EQ(order[i].part, part) << "stop " << i;
    }

    ASSERT_TRUE(key(press(Key::kDown)));
    EXPECT_EQ(loaded(), 1) << "auditioned";
    ASSERT_TRUE(key(press(Key::kEscape)));
    EXPECT_FALSE(presetBrowser().isShowing());
    EXPECT_EQ(loaded(), 0) << "Escape puts back what was set";
    EXPECT_EQ(focused(), (FocusStop{&presetBar(), editor::PresetBar::kNamePart}));

    ASSERT_TRUE(key(press(Key::kEnter)));
    ASSERT_TRUE(key(press(Key::kDown)));
    ASSERT_TRUE(key(press(Key::kDown)));
    ASSERT_TRUE(key(press(Key::kEnter)));
    EXPECT_FALSE(presetBrowser().isShowing());
    EXPECT_EQ(loaded(), 2) << "Enter keeps";

    ASSERT_TRUE(key(typed("z", true)));
    EXPECT_EQ(loaded(), 0) << "the keep is one undo step";
    roll().setFocus(editor::Roll::kRollPart);
    ASSERT_TRUE(key(typed("z", true)));
    EXPECT_EQ(loaded(), 1) << "Roll's Ctrl+Z undoes the same list";
}

// The card's buttons and notation line, Roll with Ctrl+Z, and Escape giving the focus back.
TEST_F(EditorKeys, CardsRollAndEscape) {
    const double a = params.get(kParamRudimentA);
    cardA().setFocus(editor::RudimentCard::kNextPart);
    ASSERT_TRUE(key(kSpace));
    EXPECT_EQ(params.get(kParamRudimentA), a + 1);
    cardA().setFocus(editor::RudimentCard::kPreviousPart);
    ASSERT_TRUE(key(press(Key::kEnter)));
    EXPECT_EQ(params.get(kParamRudimentA), a);
    cardA().setFocus(editor::RudimentCard::kNotationPart);
    ASSERT_TRUE(key(press(Key::kEnter)));
    EXPECT_TRUE(cardA().isEditing());
    cardA().cancelEditing();

    roll().setFocus(editor::Roll::kRollPart);
    ASSERT_TRUE(key(press(Key::kEnter)));
    EXPECT_EQ(roll().undoCount(), 1u);
    EXPECT_FALSE(key(typed("y", true))) << "Ctrl+Y is the host's";
    ASSERT_TRUE(key(typed("z", true)));
    EXPECT_EQ(roll().undoCount(), 0u);
    EXPECT_EQ(params.get(kParamRudimentA), a);
    EXPECT_FALSE(key(typed("z", true))) << "nothing to undo: Ctrl+Z is the host's";

    EXPECT_FALSE(key(press(Key::kTab, false, true))) << "Ctrl+Tab is the host's";
    ASSERT_TRUE(key(press(Key::kEscape)));
    EXPECT_EQ(window->focusedFrame(), nullptr);
    EXPECT_FALSE(key(press(Key::kTab))) << "without a focus the editor takes no key";
}

// Space or Enter on the sheet tile writes the sheet of what plays into the export folder, and
// the drag tile's panel names the file; a sheet that cannot be written says why there instead,
// in whole words that fit the panel.
TEST_F(EditorKeys, TheSheetTileSavesFromTheKeyboardAndTheDragTileTellsWhatHappened) {
    namespace fs = std::filesystem;
    const test::TempFolder temp{"plok-sheet-keys"};
    const fs::path& folder = temp.path();
    const test::ScopedEnv exportFolder{"PLOK_EXPORT_DIR", folder.string()};
    ParseError error;
    ASSERT_TRUE(makeCustom(">R L R R K L", 3, customs.a, error));
    const Settings settings = withCustoms(params.settings(), customs);
    const double bpm = view.tempo.load();
    const std::string name = fileStem(settings) + ".musicxml";
    const Sheet expected = sheetOf(params, settings, bpm, exportShape(params, bpm).loops);
    ASSERT_TRUE(expected.error.empty()) << expected.error;

    sheetTile().setFocus();
    ASSERT_TRUE(key(press(Key::kEnter)));
    EXPECT_EQ(test::readFile(folder / name), expected.xml);
    std::vector<std::string> lines = dragTile().savedLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "SAVED");
    std::string shown;
    for (std::size_t i = 1; i < lines.size(); ++i)
        shown += lines[i];
    EXPECT_EQ(shown, name);

    // Beats split into 5 to 23 parts: no common count of a quarter note holds them all.
    ASSERT_TRUE(makeCustom(".R... .R..... .R......... .R........... .R............... "
                           ".R................. .R.....................",
                           1, customs.a, error));
    const Sheet refused = sheetOf(params, withCustoms(params.settings(), customs), bpm, 1);
    ASSERT_FALSE(refused.error.empty());
    ASSERT_TRUE(key(kSpace));
    lines = dragTile().savedLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "NOT SAVED");
    shown.clear();
    const ui::Font font = look::monoFont(9.5f);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        shown += (i > 1 ? " " : "") + lines[i];
        EXPECT_LE(font.nativeStringWidth(lines[i]), 134 - 20) << lines[i];
    }
    EXPECT_EQ(shown, refused.error) << "every word, none cut";
}

// While the focus shows, the pattern view's hint line names the focused control's keys.
TEST_F(EditorKeys, TheHintLineNamesTheFocusedControlsKeys) {
    EXPECT_EQ(patternView().keyHintLine(), "");
    child(10).setFocus(); // Mutate
    EXPECT_EQ(patternView().keyHintLine(), "") << "no key used yet";
    key(press(Key::kRight));
    EXPECT_EQ(patternView().keyHintLine(),
              "\u2190/\u2192 STEP   SHIFT FINE   PG UP/DN 10 %   DEL DEFAULT");
    key(press(Key::kTab));
    EXPECT_EQ(patternView().keyHintLine(), "\u2190/\u2192 STEP   PG UP/DN 10 %   HOME/END ENDS   "
                                           "DEL DEFAULT")
        << "Seed is stepped";
}

// The ring, 2 units wide with a 2-unit gap, shows once a key was used: around the Mutate knob
// on a dark panel, and around the blend segments beside the yellow "A ONLY".
TEST_F(EditorKeys, TheFocusRingShowsOnADarkAndAYellowFace) {
    applyParam(params, kParamBlend, kBlendA);
    struct Probe {
        const char* what;
        std::size_t control;
        int ringX, gapX, insideX, y;
        std::uint32_t inside;
    };
    // Mutate's arc is centred at (368, 564), radius 23 with its stroke; the blend row starts at
    // x = 92, its first pill yellow.
    const Probe probes[] = {
        {"Mutate on the dark panel", 10, 368 - 26, 368 - 24, 368, 564, look::kKnobBody},
        {"blend beside yellow", 6, 92 - 3, 92 - 1, 92 + 4, 441, look::kYellow},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        window = makeWindow(); // the ring hidden again, as after a click
        child(p.control).setFocus();
        const ui::Image hidden = ui::renderToImage(*window, 1000, 680);
        EXPECT_FALSE(editor::near(hidden.pixel(p.ringX, p.y), look::kTeal, 40))
            << "shown before a key";
        key(press(Key::kHome)); // sets nothing new: Home is where both are
        const ui::Image shown = ui::renderToImage(*window, 1000, 680);
        EXPECT_TRUE(editor::near(shown.pixel(p.ringX, p.y), look::kTeal, 40));
        EXPECT_TRUE(editor::near(shown.pixel(p.gapX, p.y), look::kBackground, 16));
        EXPECT_TRUE(editor::near(shown.pixel(p.insideX, p.y), p.inside, 40));
    }
}

} // namespace
} // namespace plok
