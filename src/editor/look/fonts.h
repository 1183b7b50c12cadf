// The editor's two fonts at a size: mono for values, titles and notation, display for
// captions and names.
#pragma once

#include "editor/resources.h"
#include "ui/font.h"

namespace plok::look {

inline ui::Font monoFont(float size) {
    return {size, resources::kPlexMono.data, resources::kPlexMono.size};
}

inline ui::Font displayFont(float size) {
    return {size, resources::kChakra.data, resources::kChakra.size};
}

} // namespace plok::look
