/*
 * Draws a fixed-layout gallery of the UI kit for visual inspection: a page frame holds wordmark
 * and mark children plus several Section frames, each of which paints a raised panel and title and
 * then calls a plain drawing function with its own width and height. The drawing functions sample
 * the palette, the two font families at several sizes, the raised and sunken panels, the canvas
 * primitives, and text fitting and measuring. All positions are hard-coded in resized(), so the
 * sections do not reflow when the page size changes.
 */
#include "gallery/gallery.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "editor/look/text_fit.h"
#include "editor/resources.h"
#include "ui/canvas.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace plok::gallery {
namespace {

using namespace look;
using ui::Justification;

// Sets the canvas colour before drawing the text, and that colour remains the current one
// afterwards, so later fills must set their own.
void label(ui::Canvas& canvas, const std::string& text, const ui::Font& font, std::uint32_t color,
           float x, float y, float w, float h, Justification justification = Justification::Left) {
    canvas.setColor(color);
    canvas.text(text, font, justification, x, y, w, h);
}

struct Swatch {
    const char* name;
    std::uint32_t argb;
};

// The draw code reaches these entries by index: drawPalette loops over exactly 10, and drawFonts
// picks indices 1, 2, 3, 5 and 6.
constexpr Swatch kSwatches[] = {
    {"kBackground", kBackground}, {"kInk", kInk},   {"kDim", kDim},
    {"kMuted", kMuted},           {"kRule", kRule}, {"kTeal", kTeal},
    {"kYellow", kYellow},         {"kLine", kLine}, {"kTrack", kTrack},
    {"kOnAccent", kOnAccent},
};

void drawPalette(ui::Canvas& canvas, float width, float) {
    // The section width is split into five columns. With the 476-wide palette section, cell = (476
    // - 20) / 5 = 91.2, and rows sit at y = 26 and 88.
    const float cell = (width - 20.0f) / 5.0f;
    for (int i = 0; i < 10; ++i) {
        const float x = 10.0f + float(i % 5) * cell;
        const float y = 26.0f + float(i / 5) * 62.0f;
        canvas.setColor(kSwatches[i].argb);
        canvas.roundedRectangle(x, y, cell - 8.0f, 28.0f, 4.0f);
        canvas.setColor(kLine);
        canvas.roundedRectangleBorder(x, y, cell - 8.0f, 28.0f, 4.0f, 1.0f);
        char hex[16];
        // The colour value is printed as eight upper-case hex digits under its name.
        std::snprintf(hex, sizeof hex, "%08X", unsigned(kSwatches[i].argb));
        label(canvas, kSwatches[i].name, monoFont(9.5f), kInk, x, y + 30.0f, cell, 12.0f);
        label(canvas, hex, monoFont(8.5f), kDim, x, y + 42.0f, cell, 11.0f);
    }
}

// One line of sample text for each size, the size in the margin; returns the y below them.
float sizeLadder(ui::Canvas& canvas, float y, float width, std::initializer_list<float> sizes,
                 ui::Font (*font)(float), const char* sample, float lineHeight) {
    for (float size : sizes) {
        char sizeText[32];
        std::snprintf(sizeText, sizeof sizeText, "%g", double(size));
        label(canvas, sizeText, monoFont(8.5f), kDim, 12.0f, y, 40.0f, size * lineHeight);
        label(canvas, sample, font(size), kInk, 52.0f, y, width - 64.0f, size * lineHeight);
        // Each line advances by its own height plus a 2-pixel gap; for example, a 16-point mono
        // line with lineHeight 1.5 moves y down by 26.
        y += size * lineHeight + 2.0f;
    }
    return y;
}

void drawFonts(ui::Canvas& canvas, float width, float) {
    float y = sizeLadder(canvas, 26.0f, width, {8.5f, 10.0f, 12.0f, 16.0f, 22.0f}, monoFont,
                         ">lR L R >rL R L  {llR}  (R) L~", 1.5f);
    y = sizeLadder(canvas, y + 10.0f, width, {11.5f, 13.0f, 16.0f, 20.0f, 28.0f}, displayFont,
                   "Doublé (Basel), Türk Aksağı 5/8", 1.4f);
    label(canvas, "mono: IBM Plex Mono Regular    display: Chakra Petch Regular", monoFont(8.5f),
          kDim, 12.0f, y + 6.0f, width - 24.0f, 12.0f);

    // Texts in the palette's colours, and on the two filled pills.
    y += 34.0f;
    float x = 12.0f;
    const ui::Font mono = monoFont(11.5f);
    // These are the Ink, Dim, Muted, Teal and Yellow swatches, each drawn in its own colour.
    for (const Swatch& swatch :
         {kSwatches[1], kSwatches[2], kSwatches[3], kSwatches[5], kSwatches[6]}) {
        // Adding 1 skips the leading 'k' of the constant name, so "kInk" is shown as "Ink".
        label(canvas, swatch.name + 1, mono, swatch.argb, x, y, 80.0f, 16.0f);
        // The next label starts after the measured width of this one plus 16, so the labels never
        // overlap even though each box is 80 wide.
        x += mono.nativeStringWidth(swatch.name + 1) + 16.0f;
    }
    y += 28.0f;
    canvas.setColor(kYellow);
    canvas.roundedRectangle(12.0f, y, 82.0f, 24.0f, 12.0f);
    label(canvas, "KEEP", monoFont(10.0f), kOnAccent, 12.0f, y, 82.0f, 24.0f,
          Justification::Centre);
    canvas.setColor(kInk);
    canvas.roundedRectangle(104.0f, y, 82.0f, 24.0f, 12.0f);
    label(canvas, "PLAY", monoFont(10.0f), kOnAccent, 104.0f, y, 82.0f, 24.0f,
          Justification::Centre);
    canvas.setColor(kRule);
    canvas.roundedRectangleBorder(196.0f, y, 82.0f, 24.0f, 12.0f, 1.2f);
    label(canvas, "ADVANCED", monoFont(10.0f), kDim, 196.0f, y, 82.0f, 24.0f,
          Justification::Centre);
}

void drawFaces(ui::Canvas& canvas, float width, float) {
    // Two columns with a 10-pixel margin at each side and a 10-pixel gap between them; a 476-wide
    // section gives w = 223.
    const float w = (width - 30.0f) / 2.0f;
    raisedPanel(canvas, 10.0f, 26.0f, w, 56.0f, 6.0f, 1.0f);
    label(canvas, "raisedPanel", displayFont(13.0f), kInk, 10.0f, 26.0f, w, 56.0f,
          Justification::Centre);
    sunkenPanel(canvas, 20.0f + w, 26.0f, w, 28.0f, 14.0f, 1.0f);
    label(canvas, "sunkenPanel", monoFont(12.0f), kInk, 20.0f + w, 26.0f, w, 28.0f,
          Justification::Centre);
    sunkenPanel(canvas, 20.0f + w, 60.0f, w, 22.0f, 4.0f, 1.0f);
    label(canvas, "radius 4", monoFont(10.0f), kDim, 20.0f + w, 60.0f, w, 22.0f,
          Justification::Centre);
}

void drawPrimitives(ui::Canvas& canvas, float width, float) {
    const ui::Font caption = monoFont(8.5f);
    // Six columns; in the 476-wide CANVAS section, cell = 76.
    const float cell = (width - 20.0f) / 6.0f;
    auto cellX = [&](int i) { return 10.0f + float(i) * cell; };
    // Each caption sits 84 below the top of its row, with rows 80 apart.
    auto name = [&](int i, int row, const char* text) {
        label(canvas, text, caption, kDim, cellX(i), 84.0f + float(row) * 80.0f, cell - 6.0f, 12.0f,
              Justification::Centre);
    };

    // First row: fills and filled shapes.
    canvas.setColor(kTeal);
    canvas.fill(cellX(0) + 8.0f, 30.0f, cell - 22.0f, 48.0f);
    name(0, 0, "fill");
    canvas.setGradient(kYellow, kBackground);
    canvas.roundedRectangle(cellX(1) + 8.0f, 30.0f, cell - 22.0f, 48.0f, 8.0f);
    name(1, 0, "gradient");
    canvas.setColor(kInk);
    canvas.roundedRectangle(cellX(2) + 8.0f, 40.0f, cell - 22.0f, 28.0f, 14.0f);
    name(2, 0, "pill");
    canvas.setColor(kYellow);
    canvas.circle(cellX(3) + cell / 2.0f - 27.0f, 28.0f, 48.0f);
    name(3, 0, "circle");
    canvas.setColor(kTeal);
    canvas.roundedRectangleBorder(cellX(4) + 8.0f, 30.0f, cell - 22.0f, 48.0f, 8.0f, 1.5f);
    name(4, 0, "border");
    // These two translucent circles overlap so the area where they blend can be seen.
    canvas.setColor(0x8019B5BC);
    canvas.circle(cellX(5) + 10.0f, 30.0f, 40.0f);
    canvas.setColor(0x80E8D21C);
    canvas.circle(cellX(5) + 30.0f, 38.0f, 40.0f);
    name(5, 0, "alpha");

    // Second row: lines, arrow heads and text boxes.
    const float top = 110.0f;
    canvas.setColor(kInk);
    canvas.segment(cellX(0) + 10.0f, top + 40.0f, cellX(0) + cell - 18.0f, top + 4.0f, 6.0f, true);
    canvas.setColor(kTeal);
    canvas.segment(cellX(0) + 10.0f, top + 10.0f, cellX(0) + cell - 18.0f, top + 46.0f, 6.0f,
                   false);
    name(0, 1, "segments");
    const float cx = cellX(1) + cell / 2.0f - 3.0f;
    canvas.setColor(kRule);
    canvas.triangle({cx - 26.0f, top + 25.0f}, {cx - 12.0f, top + 11.0f},
                    {cx - 12.0f, top + 39.0f});
    canvas.setColor(kTeal);
    canvas.triangleBorder({cx + 26.0f, top + 25.0f}, {cx + 12.0f, top + 11.0f},
                          {cx + 12.0f, top + 39.0f}, 1.5f);
    name(1, 1, "triangles");
    canvas.setColor(kInk);
    for (int i = 0; i < 48; ++i) { // a knob's arc, as the editor draws it
        // 48 segments cover 270 degrees starting at 135 degrees, 5.625 degrees each; the first 30
        // (168.75 degrees) use kInk and the rest kTrack, which mimics a knob's value and track.
        const float a0 = (135.0f + float(i) * 270.0f / 48.0f) * 3.14159265f / 180.0f;
        const float a1 = (135.0f + float(i + 1) * 270.0f / 48.0f) * 3.14159265f / 180.0f;
        const float kx = cellX(2) + cell / 2.0f - 3.0f;
        const float ky = top + 28.0f;
        canvas.setColor(i < 30 ? kInk : kTrack);
        canvas.segment(kx + 22.0f * std::cos(a0), ky + 22.0f * std::sin(a0),
                       kx + 22.0f * std::cos(a1), ky + 22.0f * std::sin(a1), 1.6f, true);
    }
    canvas.setColor(kRule);
    canvas.circleBorder(cellX(2) + cell / 2.0f - 21.0f, top + 10.0f, 36.0f, 1.0f);
    name(2, 1, "arc, ring");
    const float boxX = cellX(3) + 4.0f;
    const float boxW = cell * 2.0f - 14.0f;
    canvas.setColor(kRule);
    for (int i = 0; i < 3; ++i)
        canvas.roundedRectangleBorder(boxX, top + 4.0f + float(i) * 16.0f, boxW, 14.0f, 2.0f, 1.0f);
    label(canvas, "left", monoFont(10.0f), kInk, boxX, top + 4.0f, boxW, 14.0f);
    label(canvas, "centre", monoFont(10.0f), kInk, boxX, top + 20.0f, boxW, 14.0f,
          Justification::Centre);
    label(canvas, "right", monoFont(10.0f), kInk, boxX, top + 36.0f, boxW, 14.0f,
          Justification::Right);
    label(canvas, "text in a box", caption, kDim, cellX(3), 164.0f, cell * 2.0f - 6.0f, 12.0f,
          Justification::Centre);
    // The gradient set here is the current fill when the SVG is drawn.
    canvas.setGradient(kTeal, kYellow);
    canvas.svg(resources::kMakerMarkSvg.data, resources::kMakerMarkSvg.size, cellX(5) + 4.0f,
               top + 8.0f, cell - 14.0f, 36.0f);
    name(5, 1, "svg");

    // Third row: fit shortens a name to a box with whole characters and "...".
    const std::string longName = "Türk Aksağı 5/8";
    const ui::Font nameFont = displayFont(16.0f);
    float y = 200.0f;
    // Box widths shrink from 200 to 12, so fit shows the full name first and then ever shorter
    // ones. The panel is 16 wider than the text box, and the text starts 8 inside it.
    for (float boxWidth : {200.0f, 110.0f, 70.0f, 30.0f, 12.0f}) {
        sunkenPanel(canvas, 10.0f, y, boxWidth + 16.0f, 24.0f, 4.0f, 1.0f);
        label(canvas, fit(longName, nameFont, boxWidth), nameFont, kInk, 18.0f, y, boxWidth, 24.0f);
        char widthText[32];
        std::snprintf(widthText, sizeof widthText, "fit to %g", double(boxWidth));
        label(canvas, widthText, caption, kDim, boxWidth + 36.0f, y, 100.0f, 24.0f);
        y += 30.0f;
    }
    // The same fonts measured: the bar under each text is as long as the kit measures it.
    y = 200.0f;
    for (const char* text : {"R", "R L", "R L R R", "R L R R L R L L"}) {
        const ui::Font mono = monoFont(12.0f);
        // The bar below each text is filled to this measured width, so any mismatch between
        // measurement and rendering shows as the bar over- or undershooting the glyphs.
        const float textWidth = mono.nativeStringWidth(text);
        label(canvas, text, mono, kInk, 330.0f, y, 140.0f, 16.0f);
        canvas.setColor(kTeal);
        canvas.fill(330.0f, y + 17.0f, textWidth, 2.0f);
        y += 30.0f;
    }
    label(canvas, "nativeStringWidth", caption, kDim, 330.0f, y, 140.0f, 12.0f);
}

void drawMarkNames(ui::Canvas& canvas, float width, float height) {
    label(canvas, "Wordmark", monoFont(8.5f), kDim, 16.0f, height - 20.0f, 240.0f, 12.0f);
    label(canvas, "Mark", monoFont(8.5f), kDim, 0.0f, height - 20.0f, width - 16.0f, 12.0f,
          Justification::Right);
}

} // namespace

// The panel and title are drawn first, then the section's drawing function, with the same width
// and height, paints over them.
void Section::draw(ui::Canvas& canvas) {
    raisedPanel(canvas, 0.0f, 0.0f, width(), height(), 6.0f, 1.0f);
    label(canvas, title_, monoFont(9.5f), kTeal, 10.0f, 6.0f, 200.0f, 12.0f);
    contents_(canvas, width(), height());
}

// The MARKS section's own drawing only adds captions; the wordmark and mark are child frames
// positioned in resized().
MarkSection::MarkSection() : Section("MARKS", drawMarkNames) {
    addChild(&wordmark_);
    addChild(&mark_);
}

void MarkSection::resized() {
    const float wordWidth = 240.0f;
    // The height keeps a fixed ratio to the 240 width: 240 * 709.999 / 3051 is about 55.85.
    wordmark_.setBounds(16.0f, 34.0f, wordWidth, wordWidth * 709.999f / 3051.0f);
    // The mark is right-aligned, with its right edge 16 in from the section's right edge.
    mark_.setBounds(width() - 16.0f - 168.715f, 48.0f, 168.715f, 36.0f);
}

Gallery::Gallery()
    : palette_("PALETTE", drawPalette), fonts_("FONTS", drawFonts), faces_("FACES", drawFaces),
      primitives_("CANVAS", drawPrimitives) {
    // Children are added in this order; the sections are placed in resized(), not here.
    for (ui::Frame* child : std::initializer_list<ui::Frame*>{
             &wordmark_, &mark_, &palette_, &fonts_, &faces_, &primitives_, &marks_})
        addChild(child);
}

void Gallery::resized() {
    wordmark_.setBounds(17.6f, 16.8f, 97.6f, 22.7126f);
    mark_.setBounds(913.7022f, 21.0f, 70.2978f, 15.0f);
    // The layout has two 476-wide columns, at x = 16 and x = 508. Sections in a column are stacked
    // with 8-pixel gaps, for example palette 68 to 218, then fonts from 226.
    palette_.setBounds(16.0f, 68.0f, 476.0f, 150.0f);
    faces_.setBounds(508.0f, 68.0f, 476.0f, 92.0f);
    marks_.setBounds(508.0f, 168.0f, 476.0f, 120.0f);
    fonts_.setBounds(16.0f, 226.0f, 476.0f, 438.0f);
    primitives_.setBounds(508.0f, 296.0f, 476.0f, 368.0f);
}

void Gallery::draw(ui::Canvas& canvas) {
    canvas.setColor(kBackground);
    canvas.fill(0.0f, 0.0f, width(), height());
    label(canvas, "UI KIT GALLERY", monoFont(9.5f), kDim, 140.0f, 22.0f, 300.0f, 12.0f);
    canvas.setColor(kLine);
    // A one-pixel rule below the header spans the width, with a 16-pixel inset at each side.
    canvas.fill(16.0f, 56.0f, width() - 32.0f, 1.0f);
}

} // namespace plok::gallery
