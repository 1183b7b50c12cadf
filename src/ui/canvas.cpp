#include "ui/canvas.h"

#include "ui/svg.h"
#include "ui/utf8.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plok::ui {
namespace {

double channel(std::uint32_t argb, int shift) {
    return double((argb >> shift) & 0xFF) / 255.0;
}

void setSourceArgb(cairo_t* cr, std::uint32_t argb) {
    cairo_set_source_rgba(cr, channel(argb, 16), channel(argb, 8), channel(argb, 0),
                          channel(argb, 24));
}

void addStop(cairo_pattern_t* pattern, double offset, std::uint32_t argb) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, channel(argb, 16), channel(argb, 8),
                                      channel(argb, 0), channel(argb, 24));
}

// Rounds a y position in user space to the nearest device pixel row.
double snapToDeviceRow(cairo_t* cr, double y) {
    double dx = 0.0;
    double dy = y;
    cairo_user_to_device(cr, &dx, &dy);
    dy = std::round(dy);
    cairo_device_to_user(cr, &dx, &dy);
    return dy;
}

} // namespace

void Canvas::setColor(std::uint32_t argb) {
    color_ = argb;
    gradient_ = false;
}

void Canvas::setGradient(std::uint32_t topArgb, std::uint32_t bottomArgb) {
    color_ = topArgb;
    gradientBottom_ = bottomArgb;
    gradient_ = true;
}

void Canvas::applyBrush(Rect shapeBox) {
    if (!gradient_) {
        setSourceArgb(cr_, color_);
        return;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0.0, shapeBox.y, 0.0, shapeBox.bottom());
    addStop(pattern, 0.0, color_);
    addStop(pattern, 1.0, gradientBottom_);
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
}

void Canvas::fillPath(Rect shapeBox) {
    applyBrush(shapeBox);
    cairo_fill(cr_);
}

void Canvas::strokePath(Rect shapeBox, float thickness) {
    applyBrush(shapeBox);
    cairo_set_line_width(cr_, thickness);
    cairo_stroke(cr_);
}

void Canvas::roundedRectanglePath(float x, float y, float width, float height, float radius) {
    const double r = std::clamp(double(radius), 0.0, std::min(width, height) / 2.0);
    const double right = x + width;
    const double bottom = y + height;
    constexpr double quarter = std::numbers::pi / 2.0;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, right - r, y + r, r, -quarter, 0.0);
    cairo_arc(cr_, right - r, bottom - r, r, 0.0, quarter);
    cairo_arc(cr_, x + r, bottom - r, r, quarter, 2.0 * quarter);
    cairo_arc(cr_, x + r, y + r, r, 2.0 * quarter, 3.0 * quarter);
    cairo_close_path(cr_);
}

void Canvas::fill(float x, float y, float width, float height) {
    cairo_rectangle(cr_, x, y, width, height);
    fillPath({x, y, width, height});
}

void Canvas::roundedRectangle(float x, float y, float width, float height, float radius) {
    if (width <= 0.0f || height <= 0.0f) return;
    roundedRectanglePath(x, y, width, height, radius);
    fillPath({x, y, width, height});
}

void Canvas::circle(float x, float y, float diameter) {
    if (diameter <= 0.0f) return;
    const float r = diameter / 2.0f;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + r, y + r, r, 0.0, 2.0 * std::numbers::pi);
    fillPath({x, y, diameter, diameter});
}

void Canvas::roundedRectangleBorder(float x, float y, float width, float height, float radius,
                                    float thickness) {
    const float half = thickness / 2.0f;
    if (thickness <= 0.0f || width <= thickness || height <= thickness) return;
    roundedRectanglePath(x + half, y + half, width - thickness, height - thickness, radius - half);
    strokePath({x, y, width, height}, thickness);
}

void Canvas::circleBorder(float x, float y, float diameter, float thickness) {
    roundedRectangleBorder(x, y, diameter, diameter, diameter / 2.0f, thickness);
}

void Canvas::segment(float x1, float y1, float x2, float y2, float thickness, bool roundedEnds) {
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_set_line_cap(cr_, roundedEnds ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    const float half = thickness / 2.0f;
    strokePath({std::min(x1, x2) - half, std::min(y1, y2) - half, std::abs(x2 - x1) + thickness,
                std::abs(y2 - y1) + thickness},
               thickness);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

Rect Canvas::trianglePath(Point a, Point b, Point c) {
    cairo_move_to(cr_, a.x, a.y);
    cairo_line_to(cr_, b.x, b.y);
    cairo_line_to(cr_, c.x, c.y);
    cairo_close_path(cr_);
    const float top = std::min({a.y, b.y, c.y});
    return {0.0f, top, 0.0f, std::max({a.y, b.y, c.y}) - top};
}

void Canvas::triangle(Point a, Point b, Point c) {
    fillPath(trianglePath(a, b, c));
}

void Canvas::triangleBorder(Point a, Point b, Point c, float thickness) {
    const Rect shapeBox = trianglePath(a, b, c);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    strokePath(shapeBox, thickness);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
}

void Canvas::text(std::string_view text, const Font& font, Justification justification, float x,
                  float y, float width, float height) {
    if (!font.face() || text.empty() || font.size() <= 0.0f) return;
    // Decoded once: cairo refuses ill-formed text, and the measure below needs the same text.
    const std::string utf8 = validUtf8(text);
    cairo_set_font_face(cr_, font.face());
    cairo_set_font_size(cr_, font.size());
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr_);

    double left = x;
    if (justification != Justification::Left) {
        const double textWidth = font.widthOfValid(utf8);
        left = justification == Justification::Centre ? x + (width - textWidth) / 2.0
                                                      : x + width - textWidth;
    }
    const double baseline =
        snapToDeviceRow(cr_, y + height / 2.0 + font.capHeight() * font.size() / 2.0);

    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled, left, baseline, utf8.data(), int(utf8.size()),
                                         &glyphs, &glyphCount, nullptr, nullptr,
                                         nullptr) != CAIRO_STATUS_SUCCESS)
        return;
    applyBrush({x, y, width, height});
    cairo_show_glyphs(cr_, glyphs, glyphCount);
    cairo_glyph_free(glyphs);
}

void Canvas::svg(const unsigned char* bytes, std::size_t byteCount, float x, float y, float width,
                 float height) {
    cairo_push_group(cr_);
    const bool drawn = renderSvg(cr_, bytes, byteCount, {x, y, width, height});
    cairo_pattern_t* drawing = cairo_pop_group(cr_);
    if (drawn) {
        applyBrush({x, y, width, height});
        cairo_mask(cr_, drawing);
    }
    cairo_pattern_destroy(drawing);
}

} // namespace plok::ui
