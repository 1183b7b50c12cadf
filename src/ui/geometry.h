// Points and rectangles in logical pixels (device pixels = logical pixels x display scale).
#pragma once

#include <algorithm>

namespace plok::ui {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0.0f || height <= 0.0f; }
    // Left and top edges belong to the rectangle, right and bottom edges do not.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }

    Rect intersection(const Rect& other) const {
        const float left = std::max(x, other.x);
        const float top = std::max(y, other.y);
        const float r = std::min(right(), other.right());
        const float b = std::min(bottom(), other.bottom());
        return {left, top, std::max(0.0f, r - left), std::max(0.0f, b - top)};
    }
};

} // namespace plok::ui
