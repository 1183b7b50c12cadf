// The drag tile without a display: the loop row, the click that saves, the threshold that
// starts a drag (which writes the file, then cannot drag without a window), and the status pill
// counting down by drawn frames.
#include "editor/drag_tile.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "engine/export.h"
#include "engine/library.h"
#include "engine/render.h"
#include "engine/smf.h"
#include "files/export_files.h"
#include "support/plok_tool.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "ui/image.h"
#include "ui/mouse_router.h"
#include "widget_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace plok {
namespace {

using test::at;
using test::isColor;
namespace fs = std::filesystem;

constexpr float kWidth = 134;
constexpr float kHeight = 150;
constexpr float kRowTop = kHeight - 30; // the loop row

// The leftmost and rightmost columns of a colour in a band of rows; {-1, -1} when absent.
std::pair<int, int> spanOf(const ui::Image& image, std::uint32_t color, int top, int bottom,
                           int left, int right) {
    std::pair<int, int> span{-1, -1};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (isColor(image.pixel(x, y), color)) {
                if (span.first < 0 || x < span.first) span.first = x;
                span.second = std::max(span.second, x);
            }
    return span;
}

using test::readFile;

class DragTileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        tile.setBounds(0, 0, kWidth, kHeight);
    }

    fs::path dragFile() const {
        return files::dragFolder() / (fileStem(harness.params.settings()) + ".mid");
    }
    bool sentExport() const {
        for (const GuiEvent& e : harness.sent)
            if (e.id == kParamExportMidi) return true;
        return false;
    }

    test::TempFolder temp{"plok-tile"};
    const fs::path& folder = temp.path();
    test::WidgetHarness harness;
    editor::DragTile tile{harness.ctx};
};

TEST_F(DragTileTest, TheLoopRowSaysLoopOrLoops) {
    for (const int loops : {1, 2, 64}) {
        applyParam(harness.params, kParamExportLoops, loops);
        const ui::Image image = ui::renderToImage(tile, int(kWidth), int(kHeight));
        const std::string text = std::to_string(loops) + (loops == 1 ? " LOOP" : " LOOPS");
        const float width = look::monoFont(10.5f).nativeStringWidth(text);
        // Between the two arrows, the text is the only light ink in the row.
        int left = int(kWidth), right = -1;
        for (int y = int(kRowTop); y < int(kRowTop + 16); ++y)
            for (int x = 22; x < int(kWidth) - 22; ++x)
                if ((image.pixel(x, y) >> 8 & 0xFF) > 0x80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_NEAR(right - left + 1, width, 3.0) << text; // glyphs' side bearings
        EXPECT_NEAR((left + right + 1) / 2.0, kWidth / 2, 1.5) << text;
        EXPECT_TRUE(isColor(image.pixel(17, int(kRowTop + 8)), look::kRule)); // the arrows
        EXPECT_TRUE(isColor(image.pixel(int(kWidth) - 17, int(kRowTop + 8)), look::kRule));
    }
}

TEST_F(DragTileTest, ArrowsAndWheelStopAtOneAndSixtyFour) {
    enum Action { kLeftArrow, kRightArrow, kWheelUp, kWheelDown };
    struct Case {
        int loops;
        Action action;
        int expected;
    };
    const Case cases[] = {
        {4, kLeftArrow, 3}, {4, kRightArrow, 5}, {4, kWheelUp, 5},      {4, kWheelDown, 3},
        {1, kLeftArrow, 1}, {1, kWheelDown, 1},  {64, kRightArrow, 64}, {64, kWheelUp, 64},
        {2, kLeftArrow, 1}, {63, kWheelUp, 64},
    };
    for (const Case& c : cases) {
        applyParam(harness.params, kParamExportLoops, c.loops);
        harness.sent.clear();
        ui::MouseEvent event = at(c.action == kLeftArrow ? 20 : 114, kHeight - 10);
        if (c.action == kWheelUp || c.action == kWheelDown) {
            event = at(67, 40);
            event.wheelDeltaY = c.action == kWheelUp ? 1.0f : -1.0f;
            tile.mouseWheel(event);
        } else {
            tile.mouseDown(event);
            tile.mouseUp(event);
        }
        EXPECT_EQ(harness.params.get(kParamExportLoops), c.expected) << c.loops << " " << c.action;
        EXPECT_EQ(harness.sent.size(), c.expected == c.loops ? 0u : 3u);
    }
}

TEST_F(DragTileTest, APressInTheBottomStripNeitherSavesNorDrags) {
    const ui::MouseEvent press = at(30, kHeight - 20); // 34 units from the bottom and lower
    tile.mouseDown(press);
    tile.mouseDrag(at(60, kHeight - 60));
    tile.mouseUp(at(60, kHeight - 60));
    EXPECT_FALSE(sentExport());
    EXPECT_TRUE(tile.status().empty());
    EXPECT_FALSE(fs::exists(dragFile()));
    EXPECT_EQ(harness.params.get(kParamExportLoops), 3); // the one thing it did
}

// At display scale s the drag starts once the pointer is 6 x s logical pixels from the press.
TEST_F(DragTileTest, ShortMovesClickAndLongerOnesDrag) {
    struct Case {
        float scale;
        float dx, dy;
        bool drags;
    };
    const Case cases[] = {
        {1, 5, 0, false},  {1, 6, 0, true},  {1, 3, 4, false},          {1, 0, -6, true},
        {2, 11, 0, false}, {2, 12, 0, true}, {1.5f, 5.4f, 6.4f, false}, {1.5f, 0, 9, true},
    };
    for (const Case& c : cases) {
        tile.setDisplayScale(c.scale);
        fs::remove_all(files::dragFolder());
        harness.sent.clear();
        tile.mouseDown(at(60, 40));
        tile.mouseDrag(at(60 + c.dx / 2, 40 + c.dy / 2));
        tile.mouseDrag(at(60 + c.dx, 40 + c.dy));
        tile.mouseUp(at(60 + c.dx, 40 + c.dy));
        const std::string what =
            std::to_string(c.scale) + ": " + std::to_string(c.dx) + ", " + std::to_string(c.dy);
        EXPECT_EQ(fs::exists(dragFile()), c.drags) << what;
        EXPECT_EQ(sentExport(), !c.drags) << what;
        // Without a window the drag cannot start, which counts as cancelled; a click waits for
        // the plug-in to tell what its export did.
        EXPECT_EQ(tile.status(), c.drags ? "CANCELLED" : "SAVING") << what;
        EXPECT_EQ(tile.statusFrames(), c.drags ? 60 : 90) << what;
    }
}

TEST_F(DragTileTest, AClickAsksForTheExport) {
    tile.mouseDown(at(67, 40));
    tile.mouseUp(at(67, 40));
    ASSERT_EQ(harness.sent.size(), 3u);
    EXPECT_EQ(harness.sent[0].kind, GuiEvent::kBegin);
    EXPECT_EQ(harness.sent[1].kind, GuiEvent::kValue);
    EXPECT_EQ(harness.sent[1].value, 1.0);
    EXPECT_EQ(harness.sent[2].kind, GuiEvent::kEnd);
    for (const GuiEvent& e : harness.sent)
        EXPECT_EQ(e.id, kParamExportMidi);
}

TEST_F(DragTileTest, TheDraggedFileIsTheExportAtTheHostsTempo) {
    applyParam(harness.params, kParamExportLoops, 3);
    applyParam(harness.params, kParamRudimentA, 17);
    harness.view.tempo.store(97.0);
    tile.mouseDown(at(60, 40));
    tile.mouseDrag(at(60, 60));

    Timing timing;
    Keys keys;
    fillTimingAndKeys(harness.params, 97.0, timing, keys);
    const ExportShape shape = exportShape(harness.params, 97.0);
    const auto expected =
        toSmf(render(harness.params.settings(), timing, keys, 3), shape.gate, shape.channel, 97.0);
    EXPECT_EQ(readFile(dragFile()), std::string(expected.begin(), expected.end()));
}

// A card's own rudiment is in the dragged file, under the name the plok tool gives it, byte for
// byte what the tool renders for the same text.
TEST_F(DragTileTest, TheDraggedFileOfAnOwnRudimentIsThePlokToolsRender) {
    ParseError error;
    ASSERT_TRUE(makeCustom(">R L R R K", 3, harness.customs.a, error));
    tile.mouseDown(at(60, 40));
    tile.mouseDrag(at(60, 60));

    const test::TempFolder here("plok-tile-render");
    const fs::path before = fs::current_path();
    fs::current_path(here.path());
    const auto written = test::runPlok("render", {"--text-a", ">R L R R K", "--per-beat-a", "3"});
    fs::current_path(before);
    ASSERT_EQ(written.exitStatus, 0) << written.err;
    const std::vector<fs::path> files{fs::directory_iterator(here.path()), {}};
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("custom-", 0), 0u) << files[0];
    const auto bytes = readFile(files::dragFolder() / files[0].filename());
    EXPECT_EQ(bytes, readFile(files[0]));
}

// The dragged file's track carries the loaded preset's name while the values are the preset's.
TEST_F(DragTileTest, TheDraggedFileNamesItsTrackAfterAnUnchangedPreset) {
    for (const std::string name : {"", "Son Clave"}) {
        tile.presetName = [name] { return name; };
        tile.mouseDown(at(60, 40));
        tile.mouseDrag(at(60, 60));
        tile.mouseUp(at(60, 60));
        const auto bytes = readFile(dragFile());
        const std::string text(bytes.begin(), bytes.end());
        const std::string track = "\xFF\x03";
        if (name.empty()) {
            EXPECT_EQ(text.find(track), std::string::npos);
        } else {
            const std::string title = exportTitle(harness.params.settings(), name);
            EXPECT_NE(text.find(track + char(title.size()) + title), std::string::npos);
        }
    }
}

TEST_F(DragTileTest, AnUnwritableDragFolderSkipsTheDragWithoutAStatus) {
    fs::create_directories(folder / "not-mine");
    fs::create_symlink(folder / "not-mine", folder / "PLOK"); // a link is refused
    tile.mouseDown(at(60, 40));
    tile.mouseDrag(at(60, 60));
    tile.mouseUp(at(60, 60));
    EXPECT_TRUE(tile.status().empty());
    EXPECT_EQ(tile.statusFrames(), 0);
    EXPECT_FALSE(sentExport());
}

TEST_F(DragTileTest, TheStatusPillCountsDownOnePerDrawnFrame) {
    tile.mouseDown(at(67, 40));
    tile.mouseUp(at(67, 40));
    const int pillY = int(kRowTop - 18 + 2);
    for (int frame = 90; frame > 0; --frame) {
        ASSERT_EQ(tile.statusFrames(), frame);
        const ui::Image image = ui::renderToImage(tile, int(kWidth), int(kHeight));
        ASSERT_TRUE(isColor(image.pixel(14, pillY), look::kYellow)) << frame;
    }
    EXPECT_EQ(tile.statusFrames(), 0);
    const ui::Image image = ui::renderToImage(tile, int(kWidth), int(kHeight));
    EXPECT_FALSE(isColor(image.pixel(14, pillY), look::kYellow));
}

TEST_F(DragTileTest, HoverLightsTheTitleAndShowsTheHint) {
    const auto title = [&] {
        const ui::Image image = ui::renderToImage(tile, int(kWidth), int(kHeight));
        return std::pair{
            spanOf(image, look::kYellow, 84, 100, 0, int(kWidth)).first >= 0,
            spanOf(image, look::kDim, int(kRowTop - 16), int(kRowTop - 4), 0, int(kWidth)).first >=
                0};
    };
    EXPECT_EQ(title(), std::pair(false, false));
    ui::MouseRouter pointer(tile);
    pointer.move({67, 40}, false);
    EXPECT_EQ(title(), std::pair(true, true));
    pointer.leave();
    EXPECT_EQ(title(), std::pair(false, false));
}

// Once the plug-in has written the file, the panel over the cartridge names it, and the folder
// while the pointer is on the tile ("~" for the home folder); it stays while the pointer stays,
// and every line fits the panel down to the smallest editor.
TEST_F(DragTileTest, ASaveSaysWhichFileAndPointingSaysWhere) {
    const std::string home = folder.string();
    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    setenv("PLOK_EXPORT_DIR", (folder / "a-folder-with-a-rather-long-name" / "PLOK").c_str(), 1);
    applyParam(harness.params, kParamBlend, kBlendChimera);
    applyParam(harness.params, kParamMutate, 0.2);
    const std::string name = fileStem(harness.params.settings()) + ".mid";
    const ExportOutcome written{true, name, files::exportFolder().string(), {}};
    const auto joined = [](const std::vector<std::string>& lines, std::size_t from,
                           std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i)
            text += lines[i];
        return text;
    };
    for (const float scale : {1.0f, 0.5f}) {
        harness.ctx.unit = scale;
        tile.setBounds(0, 0, kWidth * scale, kHeight * scale);
        tile.mouseDown(at(67 * scale, 40 * scale));
        tile.mouseUp(at(67 * scale, 40 * scale));
        EXPECT_TRUE(tile.savedLines().empty()) << "nothing is written yet";
        tile.showExport(written);
        std::vector<std::string> lines = tile.savedLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "SAVED");
        EXPECT_EQ(joined(lines, 1, lines.size()), name) << "not pointed at: the name alone";
        const ui::Image image = ui::renderToImage(tile, int(kWidth * scale), int(kHeight * scale));
        EXPECT_TRUE(isColor(image.pixel(int(9 * scale), int(40 * scale)), look::kYellow))
            << "over the cartridge";

        while (tile.statusFrames() > 0)
            ui::renderToImage(tile, int(kWidth * scale), int(kHeight * scale));
        EXPECT_TRUE(tile.savedLines().empty()) << "saved from the keyboard: for a while";

        ui::MouseRouter pointer(tile);
        pointer.move({67 * scale, 40 * scale}, false);
        tile.mouseDown(at(67 * scale, 40 * scale));
        tile.mouseUp(at(67 * scale, 40 * scale));
        tile.showExport(written);
        lines = tile.savedLines();
        const auto in = std::find(lines.begin(), lines.end(), "IN");
        ASSERT_NE(in, lines.end());
        const std::size_t at = std::size_t(in - lines.begin());
        EXPECT_EQ(joined(lines, 1, at), name);
        EXPECT_EQ(joined(lines, at + 1, lines.size()), "~/a-folder-with-a-rather-long-name/PLOK");
        const ui::Font font = look::monoFont(9.5f * scale);
        for (const std::string& line : lines)
            EXPECT_LE(font.nativeStringWidth(line), (kWidth - 20) * scale) << line;

        while (tile.statusFrames() > 0)
            ui::renderToImage(tile, int(kWidth * scale), int(kHeight * scale));
        EXPECT_FALSE(tile.savedLines().empty()) << "the pointer stayed";
        pointer.leave();
        EXPECT_TRUE(tile.savedLines().empty());
    }
    setenv("HOME", keptHome.c_str(), 1);
    unsetenv("PLOK_EXPORT_DIR");
}

// A click says SAVING, never SAVED, until the plug-in tells what its export did; an export
// that wrote nothing shows NOT SAVED and its reason on the red panel, every line fitting it.
TEST_F(DragTileTest, AClickWaitsForWhatTheExportDid) {
    tile.mouseDown(at(67, 40));
    tile.mouseUp(at(67, 40));
    EXPECT_EQ(tile.status(), "SAVING");
    EXPECT_TRUE(tile.savedLines().empty());

    const std::string reason = "The export folder cannot be written: Not a directory.";
    tile.showExport({false, "single-paradiddle.mid", "/home/x/file/sub", reason});
    EXPECT_EQ(tile.status(), "NOT SAVED");
    std::vector<std::string> lines = tile.savedLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "NOT SAVED");
    std::string told;
    for (std::size_t i = 1; i < lines.size(); ++i)
        told += (i > 1 ? " " : "") + lines[i];
    EXPECT_EQ(told, reason);
    for (const std::string& line : lines)
        EXPECT_LE(look::monoFont(9.5f).nativeStringWidth(line), kWidth - 20) << line;
    const ui::Image image = ui::renderToImage(tile, int(kWidth), int(kHeight));
    EXPECT_TRUE(isColor(image.pixel(9, 40), look::kError));

    // An export the host started shows the same way, with no click before it.
    tile.showExport({true, "single-paradiddle.mid", "/tmp/exports", {}});
    EXPECT_EQ(tile.status(), "SAVED");
    lines = tile.savedLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "SAVED");
    std::string name;
    for (std::size_t i = 1; i < lines.size(); ++i)
        name += lines[i];
    EXPECT_EQ(name, "single-paradiddle.mid");
}

// The cartridge shows loop 0 of the current settings in miniature, in the on-accent ink.
TEST_F(DragTileTest, TheCartridgeShowsTheMiniature) {
    const ui::Image image = ui::renderToImage(tile, int(kWidth), int(kHeight));
    const float left = (kWidth - 100) / 2;
    const auto [first, last] =
        spanOf(image, look::kOnAccent, 20, 66, int(left + 8), int(left + 93));
    EXPECT_GE(first, 0);
    EXPECT_GT(last - first, 40); // marks spread over the steps
    EXPECT_TRUE(isColor(image.pixel(int(left + 2), 40), 0xFFE0452A));
}

} // namespace
} // namespace plok
