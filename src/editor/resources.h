// Files embedded in the program when it is built (from resources/ at the project root).
#pragma once

#include <cstddef>

namespace plok {

struct Resource {
    const unsigned char* data;
    std::size_t size;
};

namespace resources {

extern const Resource kPlexMono;        // IBM Plex Mono Regular (TrueType), SIL OFL
extern const Resource kChakra;          // Chakra Petch Regular (TrueType), SIL OFL
extern const Resource kPlokWordmarkSvg; // the word PLOK, view box 3051 x 709.999
extern const Resource kMakerMarkSvg;    // the maker's mark, one colour

} // namespace resources
} // namespace plok
