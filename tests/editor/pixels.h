// Pixel probes for offscreen renders.
#pragma once

#include "ui/image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace plok::editor {

// Whether two colours differ by at most tolerance in every channel.
inline bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {24, 16, 8, 0})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// The pixels of the rectangle close to a colour: the solid parts of a text or a mark drawn in
// it (anti-aliased edges are left out).
inline int inkPixels(const ui::Image& image, int x, int y, int w, int h, std::uint32_t argb,
                     int tolerance = 24) {
    int count = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            count += near(image.pixel(px, py), argb, tolerance);
    return count;
}

// The pixels of the rectangle that stand out from the dark faces and the lane lines: text and
// marks in any colour but kMuted, anti-aliased edges included.
inline int drawnPixels(const ui::Image& image, int x, int y, int w, int h) {
    int count = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            const std::uint32_t c = image.pixel(px, py);
            const std::uint32_t brightest =
                std::max({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFFu});
            count += brightest >= 0x70;
        }
    return count;
}

} // namespace plok::editor
