// A font at a pixel size, from the bytes of a TrueType or OpenType file held in memory.
// The bytes must outlive every use of the font (they are usually embedded in the program).
// The FreeType face behind a given byte array is created on first use and then shared by
// every Font made from the same bytes, so a Font is cheap to make for each text drawn.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

typedef struct _cairo_font_face cairo_font_face_t;

namespace plok::ui {

class Font {
  public:
    Font(float size, const unsigned char* bytes, std::size_t byteCount);

    float size() const { return size_; }
    // Null when the bytes hold no usable font: such a font measures 0 and draws nothing.
    cairo_font_face_t* face() const { return face_; }
    // The height of a capital letter as a fraction of the size, used to centre text.
    float capHeight() const { return capHeight_; }

    // Advance width of the UTF-8 text in the same pixels as the size; an ill-formed sequence
    // measures as U+FFFD, as it is drawn.
    float nativeStringWidth(std::string_view text) const;

  private:
    friend class Canvas; // measures the text it has already made valid

    float widthOfValid(const std::string& utf8) const;

    float size_;
    cairo_font_face_t* face_;
    float capHeight_;
};

} // namespace plok::ui
