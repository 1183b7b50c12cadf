// Frame trees drawn offscreen: pixels at known places, text measuring, and the PNG file.
#include "editor/look/fonts.h"
#include "editor/look/mark.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "editor/look/wordmark.h"
#include "support/process.h"
#include "support/temp_folder.h"
#include "ui/canvas.h"
#include "ui/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace plok {
namespace {

using namespace look;

namespace fs = std::filesystem;

// A frame that draws whatever the test gives it.
class Painted : public ui::Frame {
  public:
    explicit Painted(std::function<void(ui::Canvas&, Painted&)> paint) : paint_(std::move(paint)) {}
    void draw(ui::Canvas& canvas) override { paint_(canvas, *this); }

  private:
    std::function<void(ui::Canvas&, Painted&)> paint_;
};

void fillWith(ui::Canvas& canvas, ui::Frame& frame, std::uint32_t argb) {
    canvas.setColor(argb);
    canvas.fill(0.0f, 0.0f, frame.width(), frame.height());
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {24, 16, 8, 0})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// Pixels in the rectangle that differ from the colour.
int pixelsDifferentFrom(const ui::Image& image, std::uint32_t argb, int x, int y, int w, int h) {
    int count = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            count += image.pixel(px, py) != argb;
    return count;
}

constexpr std::uint32_t kRed = 0xFFFF0000;

// The background, a raised panel, a yellow circle, a text, a hidden red frame, and a child
// that reaches beyond its parent.
class Scene : public ::testing::Test {
  protected:
    Scene() {
        root.addChild(&panel);
        root.addChild(&dot);
        root.addChild(&label);
        root.addChild(&hidden);
        root.addChild(&box);
        box.addChild(&overflowing);
        panel.setBounds(10, 10, 100, 80);
        dot.setBounds(150, 20, 40, 40);
        label.setBounds(10, 110, 180, 30);
        hidden.setBounds(0, 0, 200, 200);
        hidden.setVisible(false);
        box.setBounds(120, 100, 60, 30);
        overflowing.setBounds(-20, -20, 200, 200);
    }

    Painted root{[](ui::Canvas& c, Painted& f) { fillWith(c, f, kBackground); }};
    Painted panel{
        [](ui::Canvas& c, Painted& f) { raisedPanel(c, 0, 0, f.width(), f.height(), 6, 1); }};
    Painted dot{[](ui::Canvas& c, Painted& f) {
        c.setColor(kYellow);
        c.circle(0, 0, f.width());
    }};
    Painted label{[](ui::Canvas& c, Painted& f) {
        c.setColor(kInk);
        c.text("PLOK", monoFont(16), ui::Justification::Left, 0, 0, f.width(), f.height());
    }};
    Painted hidden{[](ui::Canvas& c, Painted& f) { fillWith(c, f, kRed); }};
    Painted box{[](ui::Canvas&, Painted&) {}};
    Painted overflowing{[](ui::Canvas& c, Painted& f) { fillWith(c, f, kTeal); }};
};

TEST_F(Scene, PixelsAtKnownPlaces) {
    const ui::Image image = ui::renderToImage(root, 200, 150);
    ASSERT_EQ(image.width(), 200);
    ASSERT_EQ(image.height(), 150);
    EXPECT_EQ(image.pixel(2, 2), kBackground);
    EXPECT_EQ(image.pixel(199, 99), kBackground);

    // The panel's gradient runs from its top colour to its bottom colour inside the border.
    EXPECT_LE(channelDistance(image.pixel(60, 12), kRaisedTop), 2);
    EXPECT_LE(channelDistance(image.pixel(60, 87), kRaisedBottom), 2);
    const std::uint32_t middle = image.pixel(60, 50);
    EXPECT_LT((middle >> 16) & 0xFF, (kRaisedTop >> 16) & 0xFF);
    EXPECT_GT((middle >> 16) & 0xFF, (kRaisedBottom >> 16) & 0xFF);
    EXPECT_EQ(image.pixel(60, 10), kRaisedBorder); // the border's top row
    EXPECT_EQ(image.pixel(10, 10), kBackground);   // outside the rounded corner

    // The circle: its centre and inside in yellow, the corners of its box untouched.
    EXPECT_EQ(image.pixel(170, 40), kYellow);
    EXPECT_EQ(image.pixel(157, 40), kYellow);
    EXPECT_EQ(image.pixel(151, 21), kBackground);
    EXPECT_EQ(image.pixel(188, 58), kBackground);

    // The text leaves ink where it was drawn and nothing below it.
    EXPECT_GT(pixelsDifferentFrom(image, kBackground, 10, 115, 50, 20), 40);
    EXPECT_EQ(pixelsDifferentFrom(image, kBackground, 60, 110, 50, 30), 0);

    // Nothing of the hidden frame; the overflowing child stays inside its parent's bounds.
    EXPECT_EQ(pixelsDifferentFrom(image, kRed, 0, 0, 200, 150), 200 * 150);
    EXPECT_EQ(pixelsDifferentFrom(image, kTeal, 120, 100, 60, 30), 0);
    EXPECT_EQ(image.pixel(119, 120), kBackground);
    EXPECT_EQ(image.pixel(150, 130), kBackground);
}

TEST_F(Scene, LaterSiblingsDrawOverEarlierOnes) {
    dot.setBounds(80, 40, 40, 40); // half over the panel, added after it
    const ui::Image image = ui::renderToImage(root, 200, 150);
    EXPECT_EQ(image.pixel(100, 60), kYellow);
    hidden.setVisible(true);
    EXPECT_EQ(ui::renderToImage(root, 200, 150).pixel(100, 60), kRed);
}

TEST_F(Scene, DisplayScaleMultipliesThePixels) {
    const ui::Image image = ui::renderToImage(root, 200, 150, 2.0f);
    ASSERT_EQ(image.width(), 400);
    ASSERT_EQ(image.height(), 300);
    EXPECT_EQ(image.pixel(340, 80), kYellow);
    EXPECT_EQ(image.pixel(303, 43), kBackground);
    EXPECT_EQ(dot.displayScale(), 2.0f);
}

TEST(Text, WidthsGrowWithTheTextAndTheSize) {
    for (const ui::Font& font : {monoFont(12), displayFont(12)}) {
        float previous = 0.0f;
        for (const char* text : {"R", "R L", "R L R R", "Single Paradiddle"}) {
            const float width = font.nativeStringWidth(text);
            EXPECT_GT(width, previous) << text;
            previous = width;
        }
    }
    const float mono = monoFont(12).nativeStringWidth("RLRR");
    EXPECT_NEAR(mono, 4 * monoFont(12).nativeStringWidth("R"), 0.01f); // a monospaced font
    EXPECT_NEAR(monoFont(24).nativeStringWidth("RLRR"), 2 * mono, 0.01f);
    EXPECT_EQ(monoFont(12).nativeStringWidth(""), 0.0f);
    EXPECT_EQ(monoFont(12).face(), monoFont(30).face()); // one face for all sizes
    EXPECT_NE(monoFont(12).face(), displayFont(12).face());
}

TEST(Text, JustificationPlacesTheInkInTheBox) {
    struct Case {
        ui::Justification justification;
        int inkFrom; // the first and last columns that may hold ink
        int inkTo;
    };
    const Case cases[] = {{ui::Justification::Left, 0, 60},
                          {ui::Justification::Centre, 70, 130},
                          {ui::Justification::Right, 140, 199}};
    for (const Case& c : cases) {
        Painted text{[&](ui::Canvas& canvas, Painted& f) {
            fillWith(canvas, f, kBackground);
            canvas.setColor(kInk);
            canvas.text("RLRR", monoFont(20), c.justification, 0, 0, f.width(), f.height());
        }};
        const ui::Image image = ui::renderToImage(text, 200, 40);
        const int width = image.width();
        EXPECT_EQ(pixelsDifferentFrom(image, kBackground, 0, 0, c.inkFrom, 40), 0);
        EXPECT_EQ(pixelsDifferentFrom(image, kBackground, c.inkTo + 1, 0, width - c.inkTo - 1, 40),
                  0);
        EXPECT_GT(pixelsDifferentFrom(image, kBackground, c.inkFrom, 0, c.inkTo - c.inkFrom, 40),
                  50);
        // Vertically centred: as much ink above the middle row as below it, within a little.
        const int above = pixelsDifferentFrom(image, kBackground, 0, 0, width, 20);
        const int below = pixelsDifferentFrom(image, kBackground, 0, 20, width, 20);
        EXPECT_NEAR(above, below, (above + below) / 5);
    }
}

TEST(Marks, DrawTheirSvgInTheirColourOverTheirBounds) {
    Painted root{[](ui::Canvas& c, Painted& f) { fillWith(c, f, kBackground); }};
    Wordmark wordmark;
    Mark mark;
    root.addChild(&wordmark);
    root.addChild(&mark);
    wordmark.setBounds(0, 0, 305.1f, 71.0f); // the view box's aspect ratio
    mark.setBounds(0, 80, 140.5978f, 30.0f);
    const ui::Image image = ui::renderToImage(root, 320, 120);
    int ink = 0, dim = 0, other = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint32_t p = image.pixel(x, y);
            ink += p == kInk;
            dim += p == kDim;
            other += p != kInk && p != kDim && p != kBackground;
        }
    EXPECT_GT(ink, 305 * 71 / 4);       // the letters fill much of their box
    EXPECT_GT(dim, 140 * 30 / 5);       // so does the maker's mark
    EXPECT_LT(other, (ink + dim) / 4);  // only anti-aliased edges are in between
    EXPECT_EQ(image.pixel(2, 2), kInk); // the P's top-left corner
    EXPECT_EQ(pixelsDifferentFrom(image, kBackground, 306, 0, 14, 78), 0);
}

TEST(Svg, UnreadableBytesDrawNothing) {
    static const unsigned char broken[] = "<svg this is not";
    Painted frame{[](ui::Canvas& c, Painted& f) {
        fillWith(c, f, kBackground);
        c.setColor(kInk);
        c.svg(broken, sizeof broken, 0, 0, f.width(), f.height());
    }};
    const ui::Image image = ui::renderToImage(frame, 50, 50);
    EXPECT_EQ(pixelsDifferentFrom(image, kBackground, 0, 0, 50, 50), 0);
}

TEST_F(Scene, SavedPngOpensInAStandardReader) {
    const test::TempFolder folder{"plok-ui-test"};
    const fs::path file = folder.path() / "scene.png";
    ASSERT_TRUE(ui::renderToImage(root, 200, 150).savePng(file.string()));
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "im = Image.open(sys.argv[1])\n"
                               "rgba = im.convert('RGBA')\n"
                               "print(im.format, im.size[0], im.size[1], "
                               "'%02X%02X%02X%02X' % rgba.getpixel((170, 40)))\n";
    const auto result = test::runProcess({"/usr/bin/python3", "-c", script, file.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err << " (install python3-pil)";
    EXPECT_EQ(result.out, "PNG 200 150 E8D21CFF\n");
    EXPECT_FALSE(ui::renderToImage(root, 20, 20).savePng("/nonexistent-folder/x.png"));
}

} // namespace
} // namespace plok
