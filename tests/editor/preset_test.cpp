// The preset bar and the preset browser, driven with synthetic mouse events at positions from
// their layouts (bar 390 x 26, browser 1000 x 624: one unit per pixel), over a catalog of the
// factory bank and user presets in a temporary XDG_DATA_HOME.
#include "editor/preset_bar.h"
#include "editor/preset_browser.h"
#include "editor/roll.h"

#include "editor/look/palette.h"
#include "engine/factory_presets.h"
#include "engine/preset_name.h"
#include "pixels.h"
#include "support/temp_folder.h"
#include "ui/image.h"
#include "ui/mouse_router.h"
#include "widget_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plok {
namespace {

namespace fs = std::filesystem;
using test::at;

constexpr float kWidth = 1000.0f;
constexpr float kHeight = 624.0f;

const ui::MouseEvent kSave = at(kWidth - 255.0f, 26.0f);
const ui::MouseEvent kRename = at(kWidth - 355.0f, 26.0f);
const ui::MouseEvent kDelete = at(kWidth - 455.0f, 26.0f);
const ui::MouseEvent kKeep = at(kWidth - 155.0f, 26.0f);
const ui::MouseEvent kClose = at(kWidth - 55.0f, 26.0f);
const ui::MouseEvent kYes = at(kWidth - 155.0f, kHeight - 31.0f);
const ui::MouseEvent kNo = at(kWidth - 55.0f, kHeight - 31.0f);
const ui::MouseEvent kBarPrevious = at(13.0f, 13.0f);
const ui::MouseEvent kBarName = at(195.0f, 13.0f);
const ui::MouseEvent kBarNext = at(377.0f, 13.0f);

ui::MouseEvent onRow(int k, int clicks = 1) {
    ui::MouseEvent event = at(412.0f, 68.0f + 36.0f * float(k));
    event.repeatClickCount = clicks;
    return event;
}

std::string keyText(const PresetKey& key) {
    return std::string(key.category) + "/" + key.name;
}

// Writes a user preset file holding text.
void writeFile(const fs::path& folder, const std::string& category, const std::string& name,
               const std::string& text) {
    fs::create_directories(folder / category);
    std::ofstream(folder / category / (name + ".plok")) << text;
}

class PresetTest : public ::testing::Test {
  protected:
    PresetTest() {
        bar.setBounds(0, 0, 390, 26);
        browser.setBounds(0, 0, kWidth, kHeight);
        bar.onOpen = [this] { browser.open(); };
    }

    fs::path folder() const { return home.path() / "plok" / "presets"; }
    // A press and release as the window routes them: the naming dialogue along the bottom hears
    // the presses on its buttons.
    void click(const ui::MouseEvent& event) {
        router.down(event.position, event.shift, event.repeatClickCount);
        router.up(event.position, event.shift);
    }
    // A new scan of the user folder, as a frame picks it up.
    void rescan() {
        catalog.rescan();
        catalog.finishScan();
        browser.catalogChanged();
    }
    const Preset& presetAt(int index) { return *catalog.preset(index); }
    // Whether every value a preset holds is the one the catalog's preset index sets.
    bool holdsPreset(int index) { return harness.ctx.holds(presetAt(index)); }
    void setOwnRudiment(std::uint32_t param, const char* text) {
        ParseError error;
        ASSERT_TRUE(makeCustom(text, 4, customOf(harness.customs, param), error));
    }
    // Opens the browser on the user category "Mine" (made with one preset when it is missing).
    void showMine() {
        browser.open();
        const auto& categories = catalog.categories();
        const auto found = std::find(categories.begin(), categories.end(), "Mine");
        ASSERT_NE(found, categories.end());
        const int tab = int(found - categories.begin());
        click(at(100.0f, 52.0f + 26.0f * float(tab) + 11.0f));
        ASSERT_EQ(browser.shownCategory(), "Mine");
    }

    test::TempFolder home{"plok-editor-presets"};
    test::ScopedEnv xdg{"XDG_DATA_HOME", home.path().string()};
    test::WidgetHarness harness;
    editor::PresetCatalog catalog; // after the environment names the temporary folder
    editor::UndoList undo;
    editor::PresetBar bar{harness.ctx, catalog, undo};
    editor::PresetBrowser browser{harness.ctx, catalog, undo};
    ui::MouseRouter router{browser};
};

// The bar names the loaded preset, and its mark shows while any preset-held value (a parameter
// that is not a set-up one, or an own rudiment) differs, and goes when it is set back.
TEST_F(PresetTest, TheBarNamesThePresetAndMarksAChangedValueUntilItIsSetBack) {
    catalog.finishScan();
    EXPECT_EQ(bar.shownText(), "NO PRESET");
    EXPECT_FALSE(bar.modified());

    bar.mouseDown(kBarNext);
    const files::PresetListing& first = catalog.presets().front();
    EXPECT_EQ(keyText(harness.preset), first.category + "/" + first.name);
    std::string upper = first.category;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(bar.shownText(), upper + " \u00b7 " + first.name);
    EXPECT_FALSE(bar.modified());

    struct Change {
        std::uint32_t id;
        double value;
        bool marks;
    };
    const Change changes[] = {
        {kParamMutate, 0.77, true},    {kParamSwing, 0.61, true}, {kParamGhostVel, 3, true},
        {kParamChannel, 9, false},     {kParamTrigger, 1, false}, {kParamRollStyles, 5, false},
        {kParamExportLoops, 7, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(kParamDescs[change.id].name);
        const double before = harness.params.get(change.id);
        applyParam(harness.params, change.id, change.value);
        ASSERT_NE(harness.params.get(change.id), before);
        EXPECT_EQ(bar.modified(), change.marks);
        applyParam(harness.params, change.id, before);
        EXPECT_FALSE(bar.modified());
    }
    for (const std::uint32_t card : {kParamRudimentA, kParamRudimentB}) {
        const CustomRudiment before = customOf(harness.customs, card);
        setOwnRudiment(card, "R L R R L R L L");
        EXPECT_TRUE(bar.modified());
        customOf(harness.customs, card) = before;
        EXPECT_FALSE(bar.modified());
    }
}

// The arrows step in browser order and wrap at both ends; from no preset the next arrow loads
// the first and the previous arrow the last.
TEST_F(PresetTest, TheArrowsStepInBrowserOrderAndWrap) {
    writeFile(folder(), "Mine", "Last of all", std::string(factoryPresets()[0].text));
    rescan();
    const auto& list = catalog.presets();
    const int count = int(list.size());
    auto loadedIndex = [&] { return catalog.indexOf(harness.preset); };

    bar.mouseDown(kBarPrevious);
    EXPECT_EQ(loadedIndex(), count - 1);
    EXPECT_EQ(keyText(harness.preset), "Mine/Last of all");
    bar.mouseDown(kBarNext);
    EXPECT_EQ(loadedIndex(), 0);
    bar.mouseDown(kBarPrevious);
    EXPECT_EQ(loadedIndex(), count - 1);
    for (int i = 1; i <= 3; ++i) {
        bar.mouseDown(kBarNext);
        EXPECT_EQ(loadedIndex(), (i - 1) % count);
        EXPECT_TRUE(holdsPreset(loadedIndex()));
    }
}

// A load sends each parameter whose value changes as one whole gesture (begin, value, end),
// never a set-up parameter, and nothing for a value that stays.
TEST_F(PresetTest, ALoadIsOneGesturePerChangedParameter) {
    const auto from = std::make_unique<Preset>(presetAt(0)); // the catalog keeps one read
    const auto to = std::make_unique<Preset>(presetAt(1));
    bar.step(+1);
    applyParam(harness.params, kParamChannel, 5);
    harness.sent.clear();
    bar.step(+1);

    std::vector<std::uint32_t> expected;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        if (!isSetupParam(id) && from->values[id] != to->values[id]) expected.push_back(id);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(harness.sent.size(), 3 * expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(harness.sent[3 * i].kind, GuiEvent::kBegin);
        EXPECT_EQ(harness.sent[3 * i + 1].kind, GuiEvent::kValue);
        EXPECT_EQ(harness.sent[3 * i + 2].kind, GuiEvent::kEnd);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(harness.sent[3 * i + k].id, expected[i]);
        EXPECT_EQ(harness.sent[3 * i + 1].value, to->values[expected[i]]);
    }
    EXPECT_EQ(harness.params.get(kParamChannel), 5.0);
}

// Rolls and preset loads share one undo list: the undo row takes back the newest of either,
// with the values, the own rudiments and the preset key it replaced.
TEST_F(PresetTest, UndoTakesBackAPresetLoadAndARollInTheOrderMade) {
    editor::Roll roll{harness.ctx, undo, 99};
    roll.setBounds(0, 0, 134, 62);
    applyParam(harness.params, kParamMutate, 0.25);
    setOwnRudiment(kParamRudimentA, "R R L L");
    std::map<std::uint32_t, double> start;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        start[id] = harness.params.get(id);

    roll.mouseDown(at(30, 30)); // a roll ends the own rudiment
    EXPECT_FALSE(harness.customs.a.active);
    std::map<std::uint32_t, double> rolled;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        rolled[id] = harness.params.get(id);
    bar.step(+1);
    EXPECT_TRUE(holdsPreset(0));
    ASSERT_EQ(roll.undoCount(), 2u);

    const ui::MouseEvent onUndoRow = at(30, 62 - 6);
    roll.mouseDown(onUndoRow);
    EXPECT_EQ(harness.preset.name[0], '\0');
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        EXPECT_EQ(harness.params.get(id), rolled[id]) << kParamDescs[id].name;
    roll.mouseDown(onUndoRow);
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        EXPECT_EQ(harness.params.get(id), start[id]) << kParamDescs[id].name;
    ASSERT_TRUE(harness.customs.a.active);
    EXPECT_STREQ(harness.customs.a.text, "R R L L");
    EXPECT_EQ(roll.undoCount(), 0u);
}

// Opening the browser on a loaded preset and an own rudiment, auditioning others and then
// CLOSE (or Escape) puts back the values, the own rudiments and the key, and leaves no undo
// step; KEEP keeps the last one auditioned as one undo step.
TEST_F(PresetTest, AuditionThenCloseRestoresAndKeepKeeps) {
    catalog.finishScan();
    bar.step(+1);
    const PresetKey loaded = harness.preset;
    applyParam(harness.params, kParamSeed, 444);
    setOwnRudiment(kParamRudimentB, "R L R L R R L L");
    std::map<std::uint32_t, double> start;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        start[id] = harness.params.get(id);
    auto expectStart = [&] {
        for (std::uint32_t id = 0; id < kParamCount; ++id)
            EXPECT_EQ(harness.params.get(id), start[id]) << kParamDescs[id].name;
        EXPECT_STREQ(harness.customs.b.text, "R L R L R R L L");
        EXPECT_TRUE(harness.customs.b.active);
        EXPECT_EQ(keyText(harness.preset), keyText(loaded));
    };
    const std::size_t stepsBefore = undo.size();

    bar.mouseDown(kBarName);
    ASSERT_TRUE(browser.isVisible());
    click(onRow(2));
    click(onRow(1));
    EXPECT_TRUE(holdsPreset(1));
    EXPECT_FALSE(harness.customs.b.active &&
                 std::strcmp(harness.customs.b.text, "R L R L R R L L") == 0);
    click(kClose);
    EXPECT_FALSE(browser.isVisible());
    expectStart();
    EXPECT_EQ(undo.size(), stepsBefore);

    browser.open();
    click(onRow(3));
    click(kKeep);
    EXPECT_FALSE(browser.isVisible());
    EXPECT_TRUE(holdsPreset(3));
    EXPECT_EQ(catalog.indexOf(harness.preset), 3);
    ASSERT_EQ(undo.size(), stepsBefore + 1);
    undo.undo(harness.ctx);
    expectStart();

    browser.open(); // a double click keeps too
    click(onRow(4, 2));
    EXPECT_FALSE(browser.isVisible());
    EXPECT_EQ(catalog.indexOf(harness.preset), 4);
}

// Save, save over (asked first), rename and delete, each through the browser's buttons, in the
// temporary XDG_DATA_HOME.
TEST_F(PresetTest, SaveAsksBeforeReplacingAndRenameAndDeleteAreConfirmed) {
    catalog.finishScan();
    applyParam(harness.params, kParamMutate, 0.4);
    browser.open();
    click(kSave);
    browser.dialogue().nameField().open("Groove One");
    browser.dialogue().categoryField().setText("Mine");
    click(kYes);
    const fs::path saved = folder() / "Mine" / "Groove One.plok";
    ASSERT_TRUE(fs::is_regular_file(saved)) << browser.message();
    EXPECT_EQ(keyText(harness.preset), "Mine/Groove One");
    EXPECT_NE(browser.message().find("saved"), std::string::npos);
    rescan();
    const int index = catalog.indexOf(harness.preset);
    ASSERT_GE(index, 0);
    EXPECT_FALSE(catalog.presets()[std::size_t(index)].factory);
    EXPECT_TRUE(holdsPreset(index));

    // The same name again: asked, and NO writes nothing.
    applyParam(harness.params, kParamMutate, 0.9);
    const auto sizeBefore = fs::file_size(saved);
    const std::string textBefore = catalog.presets()[std::size_t(index)].text;
    click(kSave);
    browser.dialogue().nameField().open("Groove One");
    browser.dialogue().categoryField().setText("Mine");
    click(kYes);
    EXPECT_NE(browser.dialogue().question().find("REPLACE"), std::string::npos);
    click(kNo);
    EXPECT_TRUE(browser.dialogue().question().empty());
    EXPECT_EQ(fs::file_size(saved), sizeBefore);
    click(kYes); // the name is still typed: asked again, and YES replaces
    ASSERT_NE(browser.dialogue().question().find("REPLACE"), std::string::npos);
    click(kYes);
    rescan();
    EXPECT_NE(catalog.presets()[std::size_t(catalog.indexOf(harness.preset))].text, textBefore);
    EXPECT_TRUE(holdsPreset(catalog.indexOf(harness.preset)));

    // Rename: the name typed, then confirmed; the loaded preset's key follows it.
    showMine();
    click(onRow(0));
    click(kRename);
    browser.dialogue().nameField().open("Groove Two");
    click(kYes);
    EXPECT_NE(browser.dialogue().question().find("RENAME"), std::string::npos);
    EXPECT_TRUE(fs::exists(saved));
    click(kYes);
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_TRUE(fs::is_regular_file(folder() / "Mine" / "Groove Two.plok"));
    EXPECT_EQ(keyText(harness.preset), "Mine/Groove Two");
    rescan();

    // Delete: NO keeps it, YES deletes it.
    showMine();
    click(onRow(0));
    click(kDelete);
    EXPECT_NE(browser.dialogue().question().find("DELETE"), std::string::npos);
    click(kNo);
    EXPECT_TRUE(fs::exists(folder() / "Mine" / "Groove Two.plok"));
    click(kDelete);
    click(kYes);
    EXPECT_FALSE(fs::exists(folder() / "Mine" / "Groove Two.plok"));
    EXPECT_NE(browser.message().find("deleted"), std::string::npos);
}

// A name that breaks a rule is refused with the rule, and nothing is written; a factory preset
// cannot be renamed or deleted.
TEST_F(PresetTest, ABadNameShowsItsReasonAndWritesNothing) {
    catalog.finishScan();
    struct Case {
        const char* name;
        const char* category;
        const char* reason;
    };
    const Case cases[] = {
        {"", "Mine", "cannot save: the name is empty"},
        {"a/b", "Mine", "cannot save: the name holds a /"},
        {"..", "Mine", "cannot save: the name is only dots"},
        {"Fine", "", "cannot save: the category: the name is empty"},
        {"Fine", "...", "cannot save: the category: the name is only dots"},
    };
    browser.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.category);
        click(kSave);
        browser.dialogue().nameField().open(c.name);
        browser.dialogue().categoryField().setText(c.category);
        click(kYes);
        EXPECT_EQ(browser.message().substr(0, std::strlen(c.reason)), c.reason);
        click(kNo);
    }
    EXPECT_FALSE(fs::exists(folder()));

    click(onRow(0)); // a factory preset
    click(kRename);
    EXPECT_NE(browser.message().find("only a user preset"), std::string::npos);
    EXPECT_TRUE(browser.dialogue().question().empty());
    click(kDelete);
    EXPECT_NE(browser.message().find("only a user preset"), std::string::npos);
    EXPECT_TRUE(browser.dialogue().question().empty());
}

// Every name goes through the save path with its reason: refused ones write nothing, a factory
// preset's name in its category is refused with the next free "NAME N" put in the name field,
// and names in any UTF-8 (up to 64 bytes) are saved under exactly that name.
TEST_F(PresetTest, TheSavePathTakesOrRefusesEachNameWithItsReason) {
    writeFile(folder(), "Jazz", "Brush Waltz 2", std::string(factoryPresets()[0].text));
    rescan();
    const std::string cafe = "Caf\xC3\xA9", baiao = "Bai\xC3\xA3o";
    struct Case {
        std::string name;
        std::string category;
        std::string message; // the start of what the line under the list says
        std::string offered; // the name field afterwards, when a name is offered
    };
    const std::string elsewhere = ", which other file systems refuse";
    const Case cases[] = {
        {"Brush Waltz", "Jazz",
         "cannot save: a factory preset of that category has the same name: \"Brush Waltz 3\" "
         "is free",
         "Brush Waltz 3"},
        {"Brush Waltz", "Mine", "saved \"Mine/Brush Waltz\"", ""},
        {cafe, "Mine", "saved \"Mine/" + cafe + "\"", ""},
        {baiao, baiao, "saved \"" + baiao + "/" + baiao + "\"", ""},
        {std::string(62, 'x') + "\xC3\xA9", "Mine", "saved", ""},
        {std::string(63, 'x') + "\xC3\xA9", "Mine", "cannot save: the name is longer than 64 bytes",
         ""},
        {"Back\\slash", "Mine", "cannot save: the name holds a \\" + elsewhere, ""},
        {"Take: 2", "Mine", "cannot save: the name holds a :" + elsewhere, ""},
        {"Star*", "Mine", "cannot save: the name holds a *" + elsewhere, ""},
        {"Why?", "Mine", "cannot save: the name holds a ?" + elsewhere, ""},
        {"\"Hit\"", "Mine", "cannot save: the name holds a \"" + elsewhere, ""},
        {"<In", "Mine", "cannot save: the name holds a <" + elsewhere, ""},
        {"Out>", "Mine", "cannot save: the name holds a >" + elsewhere, ""},
        {"A|B", "Mine", "cannot save: the name holds a |" + elsewhere, ""},
        {"Fine", "Odd?", "cannot save: the category: the name holds a ?" + elsewhere, ""},
    };
    browser.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " in " + c.category);
        click(kSave);
        browser.dialogue().nameField().open(c.name);
        browser.dialogue().categoryField().setText(c.category);
        click(kYes);
        EXPECT_EQ(browser.message().substr(0, c.message.size()), c.message) << browser.message();
        const bool saved = c.message.rfind("saved", 0) == 0;
        EXPECT_EQ(fs::is_regular_file(folder() / c.category / (c.name + ".plok")), saved);
        if (!c.offered.empty()) {
            EXPECT_EQ(browser.dialogue().nameField().text(), c.offered);
        }
        if (saved) {
            EXPECT_EQ(keyText(harness.preset), c.category + "/" + c.name);
        } else {
            click(kNo);
        }
    }
    EXPECT_FALSE(fs::exists(folder() / "Jazz" / "Brush Waltz.plok"));

    // The offered name is taken as it stands.
    click(kSave);
    browser.dialogue().nameField().open("Brush Waltz");
    browser.dialogue().categoryField().setText("Jazz");
    click(kYes);
    click(kYes);
    EXPECT_TRUE(fs::is_regular_file(folder() / "Jazz" / "Brush Waltz 3.plok")) << browser.message();
}

// SAVE's description becomes the file's about line, and comes back in the field when the user
// saves over the preset of their own that is loaded.
TEST_F(PresetTest, SaveWritesTheDescriptionAndOffersItAgainOverOnesOwnPreset) {
    catalog.finishScan();
    browser.open();
    click(kSave);
    EXPECT_TRUE(browser.dialogue().aboutField().text().empty());
    browser.dialogue().nameField().open("Described");
    browser.dialogue().categoryField().setText("Mine");
    const std::string about = "Caf\xC3\xA9 brushes, a slow 3/4";
    browser.dialogue().aboutField().open(about);
    click(kYes);
    std::ifstream file(folder() / "Mine" / "Described.plok");
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_NE(text.find("\nabout " + about + "\n"), std::string::npos) << text;
    rescan();
    ASSERT_EQ(keyText(harness.preset), "Mine/Described");

    click(kSave);
    EXPECT_EQ(browser.dialogue().aboutField().text(), about);
    click(kNo);
    click(at(100.0f, 63.0f)); // the first category's tab
    click(onRow(0));          // a factory preset: nothing to carry over
    click(kSave);
    EXPECT_TRUE(browser.dialogue().aboutField().text().empty());
}

// Deleting the loaded preset leaves the bar naming it as deleted, without a changed mark, and
// the arrows step to the presets on either side of the place it had.
TEST_F(PresetTest, DeletingTheLoadedPresetLeavesTheBarSayingSoAndTheArrowsStepFromItsPlace) {
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        writeFile(folder(), "Mine", name, std::string(factoryPresets()[0].text));
    rescan();
    showMine();
    click(onRow(1));
    click(kKeep);
    ASSERT_EQ(keyText(harness.preset), "Mine/Beta");
    const std::string shown = bar.shownText();

    showMine();
    click(onRow(1));
    click(kDelete);
    click(kYes);
    ASSERT_FALSE(fs::exists(folder() / "Mine" / "Beta.plok"));
    rescan();
    click(kClose);
    EXPECT_EQ(keyText(harness.preset), "Mine/Beta");
    EXPECT_EQ(bar.shownText(), shown + " (deleted)");
    EXPECT_TRUE(bar.deleted());
    EXPECT_FALSE(bar.modified());

    bar.mouseDown(kBarNext);
    EXPECT_EQ(keyText(harness.preset), "Mine/Gamma");
    EXPECT_FALSE(bar.deleted());
    undo.undo(harness.ctx);
    ASSERT_EQ(keyText(harness.preset), "Mine/Beta");
    bar.mouseDown(kBarPrevious);
    EXPECT_EQ(keyText(harness.preset), "Mine/Alpha");
}

// A folder that cannot be made shows why the save failed.
TEST_F(PresetTest, AFolderThatCannotBeMadeShowsWhy) {
    const test::ScopedEnv nowhere{"XDG_DATA_HOME", "/dev/null/nowhere"};
    editor::PresetCatalog elsewhere;
    elsewhere.finishScan();
    editor::PresetBrowser saving{harness.ctx, elsewhere, undo};
    saving.setBounds(0, 0, kWidth, kHeight);
    saving.open();
    saving.mouseDown(kSave);
    saving.dialogue().nameField().open("Anything");
    saving.dialogue().categoryField().setText("Mine");
    ui::MouseRouter(saving).down(kYes.position, false, 1);
    EXPECT_EQ(saving.message().substr(0, 13), "cannot save: ");
    EXPECT_GT(saving.message().size(), 13u);
    EXPECT_EQ(harness.preset.name[0], '\0');
}

// A user file under a factory preset's category and name is listed apart with its reason, so
// the name finds the factory preset alone.
TEST_F(PresetTest, AUserFileWithAFactoryPresetsNameIsListedApart) {
    const FactoryPreset& factory = factoryPresets()[3];
    writeFile(folder(), factory.category, factory.name, std::string(factoryPresets()[0].text));
    rescan();
    ASSERT_EQ(catalog.problems().size(), 1u);
    EXPECT_EQ(catalog.problems()[0].name, factory.name);
    EXPECT_EQ(catalog.problems()[0].problem, "a factory preset of that category has the same name");
    int named = 0;
    for (const files::PresetListing& listing : catalog.presets())
        named += listing.category == factory.category && listing.name == factory.name;
    EXPECT_EQ(named, 1);
    PresetKey key;
    ASSERT_TRUE(makePresetKey(factory.category, std::strlen(factory.category), factory.name,
                              std::strlen(factory.name), key));
    EXPECT_TRUE(catalog.presets()[std::size_t(catalog.indexOf(key))].factory);
}

// User files that are no presets are listed in their category with their reason; a click on
// one loads nothing and says why.
TEST_F(PresetTest, AFileThatIsNoPresetIsListedWithItsReasonAndNeverLoaded) {
    writeFile(folder(), "Mine", "Good", std::string(factoryPresets()[2].text));
    writeFile(folder(), "Mine", "Noise", "\x01\x02 not a state\n");
    rescan();
    ASSERT_EQ(catalog.problems().size(), 1u);
    showMine();
    harness.sent.clear();
    click(onRow(1)); // after the presets of the category
    EXPECT_TRUE(harness.sent.empty());
    EXPECT_NE(browser.message().find("\"Mine/Noise\" is not loaded: "), std::string::npos);
    EXPECT_NE(browser.message().find(catalog.problems()[0].problem), std::string::npos);
    click(onRow(0));
    EXPECT_EQ(keyText(harness.preset), "Mine/Good");
}

// A hand-edited user preset loads as far as it can. The catalog keeps what its reader noted from
// the scan; the list marks the preset, the pane lists the first notes and how many more, and an
// audition tells every note to the host's log. A clean preset shows and logs none.
TEST_F(PresetTest, AHandEditedPresetShowsAndLogsItsLinesThatDidNotLoad) {
    writeFile(folder(), "Mine", "Clean", "plok v1\n4 9\n");
    writeFile(folder(), "Mine", "Rough",
              "plok v1\n34 1\n3 abc\n5 999\ncustom a 4 R X\nnonsense\n4 8\n");
    rescan();
    const int rough = catalog.indexOf(PresetKey{"Mine", "Rough"});
    ASSERT_GE(rough, 0);
    const std::vector<std::string> notes = {
        "line 2: parameter 34 is unknown to this version: skipped",
        "line 3: parameter 3 (Amount): \"abc\" is not a number: skipped",
        "line 4: parameter 5 (Evolve): 999 is out of range (0 to 1): set to 1",
        "line 5: the custom line is skipped, its card plays its library rudiment: the notation "
        "has an error at 2: unknown character",
        "line 6: \"nonsense\" is not a line PLOK reads: skipped"};
    EXPECT_EQ(catalog.presets()[std::size_t(rough)].notes, notes);

    showMine();
    ui::Image image{int(kWidth), int(kHeight)};
    const auto errorInk = [&](int x, int y, int w, int h) {
        ui::paintInto(image, browser);
        return editor::inkPixels(image, x, y, w, h, look::kError, 64);
    };
    browser.mouseDown(onRow(0)); // Clean
    EXPECT_EQ(keyText(harness.preset), "Mine/Clean");
    EXPECT_TRUE(harness.warnings.empty());
    EXPECT_EQ(errorInk(628, 300, 356, 252), 0) << "no notes in the pane";
    EXPECT_EQ(errorInk(212, 56, 400, 28), 0) << "the row of Clean is not marked";

    browser.mouseDown(onRow(1)); // Rough
    EXPECT_EQ(keyText(harness.preset), "Mine/Rough");
    EXPECT_EQ(harness.params.get(kParamSeed), 8) << "the lines around the bad ones load";
    std::vector<std::string> logged;
    for (const std::string& note : notes)
        logged.push_back("preset \"Mine/Rough\" " + note);
    EXPECT_EQ(harness.warnings, logged);
    EXPECT_GT(errorInk(628, 300, 356, 252), 80) << "the pane's heading of the notes";
    EXPECT_GT(errorInk(212, 88 + 4, 400, 28), 8) << "the row of Rough is marked";
    EXPECT_EQ(errorInk(212, 52 + 4, 400, 28), 0) << "the row of Clean is not";
}

} // namespace
} // namespace plok
