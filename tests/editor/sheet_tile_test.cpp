// The sheet tile without a display: a click and a drag write what plok sheet writes for the
// same settings (own rudiments too), into the export folder and the drag folder; a sheet that
// cannot be written, or a folder that cannot be written, says why and writes nothing.
#include "editor/look/palette.h"
#include "editor/sheet_tile.h"
#include "engine/export.h"
#include "engine/library.h"
#include "files/export_files.h"
#include "support/plok_tool.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "ui/image.h"
#include "widget_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace plok {
namespace {

using test::at;
namespace fs = std::filesystem;

constexpr float kWidth = 134;
constexpr float kHeight = 24;

using test::readFile;

class SheetTileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("PLOK_EXPORT_DIR", (folder / "export").c_str(), 1);
        tile.setBounds(0, 0, kWidth, kHeight);
        tile.onSaved = [this](const std::string& name) { saved.push_back(name); };
        tile.onFailed = [this](const std::string& why) { failures.push_back(why); };
    }
    void TearDown() override { unsetenv("PLOK_EXPORT_DIR"); }

    void click() {
        tile.mouseDown(at(67, 12));
        tile.mouseUp(at(67, 12));
    }
    void drag() {
        tile.mouseDown(at(67, 12));
        tile.mouseDrag(at(67, 40));
        tile.mouseUp(at(67, 40));
    }
    std::string name() const { return fileStem(harness.ctx.settings()) + ".musicxml"; }

    test::TempFolder temp{"plok-sheet-tile"};
    const fs::path& folder = temp.path();
    test::WidgetHarness harness;
    editor::SheetTile tile{harness.ctx};
    std::vector<std::string> saved;
    std::vector<std::string> failures;
};

// What plok sheet writes for the same settings at the same tempo, loops from Export loops.
TEST_F(SheetTileTest, AClickAndADragWriteWhatThePlokToolWrites) {
    struct Case {
        const char* what;
        int rudimentA, blend, loops;
        double bpm;
        const char* text; // card A's own rudiment, or null
        int perBeat;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"a library blend",
         17,
         kBlendHocket,
         3,
         97,
         nullptr,
         0,
         {"--set", "Rudiment A=17", "--set", "Blend=5", "--set", "Export loops=3", "--bpm", "97"}},
        {"an own rudiment in triplets",
         0,
         kBlendA,
         2,
         120,
         ">R L lR R+K R~ L",
         3,
         {"--text-a", ">R L lR R+K R~ L", "--per-beat-a", "3", "--set", "Blend=0", "--set",
          "Export loops=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        applyParam(harness.params, kParamRudimentA, c.rudimentA);
        applyParam(harness.params, kParamBlend, c.blend);
        applyParam(harness.params, kParamExportLoops, c.loops);
        harness.view.tempo.store(c.bpm);
        harness.customs.a = CustomRudiment{};
        ParseError error;
        if (c.text) {
            ASSERT_TRUE(makeCustom(c.text, c.perBeat, harness.customs.a, error));
        }
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "-"});
        const auto expected = test::runPlok("sheet", args);
        ASSERT_EQ(expected.exitStatus, 0) << expected.err;
        ASSERT_NE(expected.out.find("<score-partwise"), std::string::npos);

        saved.clear();
        click();
        EXPECT_EQ(tile.status(), "SAVED");
        EXPECT_EQ(saved, std::vector<std::string>{name()});
        EXPECT_EQ(readFile(files::exportFolder() / name()), expected.out);
        EXPECT_TRUE(harness.sent.empty()) << "the sheet needs nothing of the plug-in";

        drag(); // without a window the drag cannot start, which counts as cancelled
        EXPECT_EQ(tile.status(), "CANCELLED");
        EXPECT_EQ(readFile(files::dragFolder() / name()), expected.out);
        EXPECT_TRUE(failures.empty());
    }
}

// Beats split into 5, 7, 11, 13, 17, 19 and 23 parts: no common count of a quarter note holds
// them all.
TEST_F(SheetTileTest, ASheetThatCannotBeWrittenSaysWhyAndWritesNothing) {
    const char* const kTuplets = ".R... .R..... .R......... .R........... .R............... "
                                 ".R................. .R.....................";
    ParseError error;
    ASSERT_TRUE(makeCustom(kTuplets, 1, harness.customs.a, error));
    applyParam(harness.params, kParamBlend, kBlendA);
    const auto expected = test::runPlok(
        "sheet", {"--text-a", kTuplets, "--per-beat-a", "1", "--set", "Blend=0", "-o", "-"});
    ASSERT_EQ(expected.exitStatus, 1);

    click();
    drag();
    EXPECT_EQ(tile.status(), "NOT SAVED");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_FALSE(failures[0].empty());
    EXPECT_NE(expected.err.find(failures[0]), std::string::npos)
        << "the tool's reason: " << expected.err;
    EXPECT_EQ(failures[1], failures[0]);
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(fs::exists(files::exportFolder() / name()));
    EXPECT_FALSE(fs::exists(files::dragFolder() / name()));
}

TEST_F(SheetTileTest, AnExportFolderThatCannotBeWrittenSaysWhy) {
    std::ofstream(folder / "export") << "a file where the folder should be";
    click();
    EXPECT_EQ(tile.status(), "NOT SAVED");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("The export folder cannot be written: ", 0), 0u) << failures[0];
    EXPECT_GT(failures[0].size(), 40u) << "with the system's reason";
    EXPECT_TRUE(saved.empty());
}

// The row shows what it does, and a save's status over it for a while.
TEST_F(SheetTileTest, TheStatusShowsForAWhileAfterASave) {
    click();
    for (int frame = editor::SheetTile::kStatusFrames; frame > 0; --frame) {
        ASSERT_EQ(tile.statusFrames(), frame);
        const ui::Image image = ui::renderToImage(tile, int(kWidth), int(kHeight));
        ASSERT_TRUE(test::isColor(image.pixel(10, 12), look::kYellow)) << frame; // the pill
    }
    const ui::Image image = ui::renderToImage(tile, int(kWidth), int(kHeight));
    EXPECT_FALSE(test::isColor(image.pixel(10, 12), look::kYellow));
}

} // namespace
} // namespace plok
