#include "editor/look/wordmark.h"

#include "editor/look/palette.h"
#include "editor/resources.h"
#include "ui/canvas.h"

namespace plok::look {

void Wordmark::draw(ui::Canvas& canvas) {
    canvas.setColor(kInk);
    canvas.svg(resources::kPlokWordmarkSvg.data, resources::kPlokWordmarkSvg.size, 0.0f, 0.0f,
               width(), height());
}

} // namespace plok::look
