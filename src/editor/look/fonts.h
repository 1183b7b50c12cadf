// The editor's two fonts at a size: mono for values, titles and notation, display for
// captions and names.
#pragma once

#include "editor/resources.h"
#include "ui/font.h"

#include <string>
#include <string_view>

namespace plok::look {

inline ui::Font monoFont(float size) {
    return {size, resources::kPlexMono.data, resources::kPlexMono.size};
}

inline ui::Font displayFont(float size) {
    return {size, resources::kChakra.data, resources::kChakra.size};
}

// Notation as the editor draws it, in the mono font: the grace l as the script l (U+2113), of
// the same advance, since at the sizes the editor draws the font's l reads as the digit 1.
inline std::string notationGlyphs(std::string_view notation) {
    std::string shown;
    for (const char c : notation)
        shown += c == 'l' ? std::string_view("\u2113") : std::string_view(&c, 1);
    return shown;
}

} // namespace plok::look
