#include "ui/image.h"

#include "ui/painter.h"

#include <cmath>
#include <utility>

namespace plok::ui {

Image::Image(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

Image::Image(Image&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Image& Image::operator=(Image&& other) noexcept {
    std::swap(surface_, other.surface_);
    return *this;
}

int Image::width() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}
int Image::height() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

std::uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const std::uint32_t premultiplied = reinterpret_cast<const std::uint32_t*>(row)[x];
    const std::uint32_t alpha = premultiplied >> 24;
    if (alpha == 0) return 0;
    std::uint32_t straight = alpha << 24;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t c = (premultiplied >> shift) & 0xFF;
        straight |= ((c * 255 + alpha / 2) / alpha) << shift;
    }
    return straight;
}

bool Image::savePng(const std::string& path) const {
    return surface_ && cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void paintInto(Image& image, Frame& root) {
    cairo_t* cr = cairo_create(image.surface());
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    paintTree(cr, root);
    cairo_destroy(cr);
    cairo_surface_flush(image.surface());
}

Image renderToImage(Frame& root, int width, int height, float displayScale) {
    root.setDisplayScale(displayScale);
    root.setBounds(0.0f, 0.0f, float(width), float(height));
    Image image(int(std::ceil(width * displayScale)), int(std::ceil(height * displayScale)));
    paintInto(image, root);
    return image;
}

} // namespace plok::ui
