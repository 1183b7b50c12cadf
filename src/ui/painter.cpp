#include "ui/painter.h"

#include "ui/canvas.h"

namespace plok::ui {
namespace {

bool clipIsEmpty(cairo_t* cr) {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return x2 <= x1 || y2 <= y1;
}

void paintFrame(cairo_t* cr, Frame& frame, float scale) {
    cairo_save(cr);
    // A pixel-aligned clip keeps neighbouring frames from blending at fractional edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, 0.0, 0.0, frame.width(), frame.height());
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    if (!clipIsEmpty(cr)) {
        Canvas canvas(cr, scale);
        frame.draw(canvas);
        cairo_new_path(cr);
        for (Frame* child : frame.children()) {
            if (!child->isVisible()) continue;
            cairo_save(cr);
            cairo_translate(cr, child->bounds().x, child->bounds().y);
            paintFrame(cr, *child, scale);
            cairo_restore(cr);
        }
        frame.drawOver(canvas);
    }
    cairo_restore(cr);
}

} // namespace

void paintTree(cairo_t* cr, Frame& root) {
    cairo_save(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    const float scale = root.displayScale();
    cairo_scale(cr, scale, scale);
    if (root.isVisible()) paintFrame(cr, root, scale);
    cairo_restore(cr);
}

} // namespace plok::ui
