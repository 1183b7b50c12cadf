#include "editor/look/mark.h"

#include "editor/look/palette.h"
#include "editor/resources.h"
#include "ui/canvas.h"

namespace plok::look {

void Mark::draw(ui::Canvas& canvas) {
    canvas.setColor(kDim);
    canvas.svg(resources::kMakerMarkSvg.data, resources::kMakerMarkSvg.size, 0.0f, 0.0f, width(),
               height());
}

} // namespace plok::look
