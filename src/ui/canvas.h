// Drawing inside a frame's draw(), in the frame's coordinates (logical pixels), anti-aliased,
// with cairo. Shapes are filled with the current brush: a colour or a vertical gradient that
// spans each shape from its top edge to its bottom edge. Borders lie inside their box.
//
// Main thread only.
#pragma once

#include "ui/font.h"
#include "ui/geometry.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plok::ui {

enum class Justification { Left, Centre, Right };

class Canvas {
  public:
    Canvas(cairo_t* cr, float displayScale) : cr_(cr), scale_(displayScale) {}

    float displayScale() const { return scale_; }
    cairo_t* cairo() const { return cr_; }

    void setColor(std::uint32_t argb);
    void setGradient(std::uint32_t topArgb, std::uint32_t bottomArgb);

    void fill(float x, float y, float width, float height);
    void roundedRectangle(float x, float y, float width, float height, float radius);
    void circle(float x, float y, float diameter); // (x, y) is the top-left of its box
    void roundedRectangleBorder(float x, float y, float width, float height, float radius,
                                float thickness);
    void circleBorder(float x, float y, float diameter, float thickness);
    void segment(float x1, float y1, float x2, float y2, float thickness, bool roundedEnds);
    void triangle(Point a, Point b, Point c);
    void triangleBorder(Point a, Point b, Point c, float thickness); // rounded corners

    // One line of UTF-8 text in the box, aligned as asked and centred vertically on its
    // capitals. An ill-formed sequence shows as U+FFFD.
    void text(std::string_view text, const Font& font, Justification justification, float x,
              float y, float width, float height);
    // An SVG document scaled to fit the box, painted in the current brush (a one-colour tint).
    void svg(const unsigned char* bytes, std::size_t byteCount, float x, float y, float width,
             float height);

  private:
    void fillPath(Rect shapeBox);
    void strokePath(Rect shapeBox, float thickness);
    void applyBrush(Rect shapeBox);
    void roundedRectanglePath(float x, float y, float width, float height, float radius);
    // Adds the closed triangle to the path and returns the box a gradient spans over it.
    Rect trianglePath(Point a, Point b, Point c);

    cairo_t* cr_;
    float scale_;
    std::uint32_t color_ = 0xFF000000;
    std::uint32_t gradientBottom_ = 0xFF000000;
    bool gradient_ = false;
};

} // namespace plok::ui
