// Offscreen rendering: a frame tree drawn into an image in memory, without any display, and
// saved as PNG. The tests and the gallery look at the editor this way.
//
// Main thread only.
#pragma once

#include "ui/frame.h"

#include <cairo.h>

#include <cstdint>
#include <string>

namespace plok::ui {

// An ARGB image of device pixels.
class Image {
  public:
    Image(int width, int height);
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const;
    int height() const;
    // The colour at a pixel as ARGB with straight (not premultiplied) alpha; 0 outside.
    std::uint32_t pixel(int x, int y) const;
    bool savePng(const std::string& path) const;
    cairo_surface_t* surface() const { return surface_; }

  private:
    cairo_surface_t* surface_;
};

// Sizes root to width x height logical pixels at the display scale, then draws it into a new
// image of (width x scale) x (height x scale) device pixels.
Image renderToImage(Frame& root, int width, int height, float displayScale = 1.0f);

// Clears the image to transparent and draws root over it, at the root's display scale.
void paintInto(Image& image, Frame& root);

} // namespace plok::ui
