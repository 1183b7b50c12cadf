// Every widget draws its insides in the face's unit, whatever box it is given: a widget placed
// in a larger box (one unit per logical pixel) draws the same pixels at the same place from the
// corner or the centre it is laid out from, so moving or resizing a box in the face's placement
// table never rescales what is inside it.
#include "editor/browser.h"
#include "editor/controls/knob.h"
#include "editor/controls/segmented.h"
#include "editor/controls/slider.h"
#include "editor/controls/stepper.h"
#include "editor/controls/style_picker.h"
#include "editor/controls/toggle.h"
#include "editor/drag_tile.h"
#include "editor/pattern_view.h"
#include "editor/preset_bar.h"
#include "editor/preset_browser.h"
#include "editor/roll.h"
#include "editor/rudiment_card.h"
#include "editor/tabs.h"
#include "pixels.h"
#include "ui/image.h"
#include "widget_harness.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plok {
namespace {

using namespace editor;

constexpr float kScale = 2; // device pixels per logical pixel
// How far a channel may stray where the same shape is drawn at another place (the rounding of
// its anti-aliased edges); a size 10 % off moves whole edges and strays much further.
constexpr int kTolerance = 12;

struct Case {
    const char* name;
    std::function<std::unique_ptr<ui::Frame>(Ctx&)> make;
    ui::Rect box;    // the box the face gives it, in units (x and y unused)
    ui::Point grow;  // how much larger the other box is
    ui::Point shift; // how far that moves the part compared: where the widget lays it out from
    ui::Rect probe;  // the part compared, in units, in the first box
};

// The pixels of a part of the widget drawn in a box, one unit per logical pixel.
std::vector<std::uint32_t> pixels(ui::Frame& widget, float width, float height, ui::Rect part) {
    widget.setBounds(0, 0, width, height);
    const ui::Image image = ui::renderToImage(widget, int(width), int(height), kScale);
    std::vector<std::uint32_t> out;
    for (int y = int(part.y * kScale); y < int((part.y + part.height) * kScale); ++y)
        for (int x = int(part.x * kScale); x < int((part.x + part.width) * kScale); ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

// A grown box changes what a shape takes from the box: a pill's ends (its radius is half its
// height) stay out of the part compared, and a panel's vertical gradient moves by a level or two.
TEST(DesignUnit, AWidgetInALargerBoxDrawsItsInsidesAtTheSameSize) {
    const Case cases[] = {
        {"knob: the arc and the pointer",
         [](Ctx& ctx) { return std::make_unique<Knob>(kParamMutate, ctx); },
         {0, 0, 92, 100},
         {40, 40},
         {20, 20},
         {16, 20, 60, 60}},
        {"stepper: the caption",
         [](Ctx& ctx) { return std::make_unique<Stepper>(kParamSeed, ctx, "Seed"); },
         {0, 0, 114, 46},
         {40, 20},
         {0, 0},
         {0, 0, 40, 15}},
        {"toggle: the caption",
         [](Ctx& ctx) { return std::make_unique<Toggle>(kParamEvolve, ctx, "Evolve"); },
         {0, 0, 114, 29},
         {40, 10},
         {20, 5},
         {27, 6, 60, 17}},
        {"slider: the caption, the track's start and the handle",
         [](Ctx& ctx) { return std::make_unique<Slider>(kParamSwing, ctx); },
         {0, 0, 210, 40},
         {40, 10},
         {0, 0},
         {0, 0, 60, 36}},
        {"segmented: the first pill's label",
         [](Ctx& ctx) {
             return std::make_unique<Segmented>(
                 kParamTrigger, ctx, std::vector<std::string>{"HOLD KEY", "TRANSPORT"}, false);
         },
         {0, 0, 232, 29},
         {40, 10},
         {10, 5},
         {27, 7, 60, 15}},
        {"style picker: the first chip's dot and label",
         [](Ctx& ctx) { return std::make_unique<StylePicker>(kParamRollStyles, ctx); },
         {0, 0, 948, 30},
         {110, 10},
         {0, 5},
         {6, 6, 60, 18}},
        {"tabs: the first tab's label",
         [](Ctx& ctx) { return std::make_unique<Tabs>(ctx); },
         {0, 0, 170, 26},
         {40, 10},
         {10, 5},
         {21, 6, 40, 14}},
        {"rudiment card: the header line, the name and the notation",
         [](Ctx& ctx) { return std::make_unique<RudimentCard>("A", kParamRudimentA, ctx); },
         {0, 0, 476, 84},
         {40, 10},
         {0, 0},
         {50, 4, 200, 68}},
        {"pattern view: the title line",
         [](Ctx& ctx) { return std::make_unique<PatternView>(ctx); },
         {0, 0, 822, 252},
         {40, 20},
         {0, 0},
         {0, 0, 260, 30}},
        {"drag tile: the cartridge and DRAG .MID",
         [](Ctx& ctx) { return std::make_unique<DragTile>(ctx); },
         {0, 0, 134, 150},
         {40, 20},
         {20, 0},
         {12, 8, 110, 94}},
        {"roll: the die and its words",
         [](Ctx& ctx) {
             static UndoList undo;
             return std::make_unique<Roll>(ctx, undo, 1u);
         },
         {0, 0, 134, 62},
         {40, 20},
         {0, 0},
         {0, 0, 120, 34}},
        {"browser: the title and the first family tab's start",
         [](Ctx& ctx) { return std::make_unique<Browser>(ctx); },
         {0, 0, 1000, 624},
         {40, 20},
         {0, 0},
         {0, 0, 80, 80}},
        {"preset bar: the previous arrow and the name's start",
         [](Ctx& ctx) {
             static PresetCatalog catalog;
             static UndoList undo;
             return std::make_unique<PresetBar>(ctx, catalog, undo);
         },
         {0, 0, 390, 26},
         {40, 0},
         {0, 0},
         {0, 0, 100, 26}},
        {"preset browser: the title and the first category tab's start",
         [](Ctx& ctx) {
             static PresetCatalog catalog;
             static UndoList undo;
             return std::make_unique<PresetBrowser>(ctx, catalog, undo);
         },
         {0, 0, 1000, 624},
         {40, 20},
         {0, 0},
         {0, 0, 105, 80}},
    };
    for (const Case& c : cases) {
        test::WidgetHarness harness;
        const std::unique_ptr<ui::Frame> widget = c.make(harness.ctx);
        widget->setVisible(true); // the browser starts hidden
        const ui::Rect moved{c.probe.x + c.shift.x, c.probe.y + c.shift.y, c.probe.width,
                             c.probe.height};
        const std::vector<std::uint32_t> placed =
            pixels(*widget, c.box.width, c.box.height, c.probe);
        const std::vector<std::uint32_t> grown =
            pixels(*widget, c.box.width + c.grow.x, c.box.height + c.grow.y, moved);
        int differing = 0;
        for (std::size_t i = 0; i < placed.size(); ++i)
            differing += !near(placed[i], grown[i], kTolerance);
        EXPECT_EQ(differing, 0) << c.name << ", of " << placed.size() << " pixels";
    }
}

} // namespace
} // namespace plok
