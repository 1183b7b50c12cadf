#include "ui/font.h"

#include "ui/utf8.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>

namespace plok::ui {
namespace {

struct LoadedFace {
    cairo_font_face_t* face = nullptr;
    float capHeight = 0.7f;
};

// cairo keeps scaled fonts in caches of its own that refer to the faces, so the faces and the
// FreeType library that owns them are kept for the life of the process rather than freed on
// a schedule cairo does not know about.
FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library created = nullptr;
        return FT_Init_FreeType(&created) == 0 ? created : nullptr;
    }();
    return library;
}

float measureCapHeight(FT_Face face) {
    if (FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) != 0 || face->units_per_EM == 0) return 0.7f;
    return float(face->glyph->metrics.height) / float(face->units_per_EM);
}

LoadedFace loadFace(const unsigned char* bytes, std::size_t byteCount) {
    FT_Face ftFace = nullptr;
    if (!freeType() || FT_New_Memory_Face(freeType(), bytes, FT_Long(byteCount), 0, &ftFace) != 0)
        return {};
    LoadedFace loaded;
    loaded.capHeight = measureCapHeight(ftFace);
    loaded.face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    return loaded;
}

const LoadedFace& faceFor(const unsigned char* bytes, std::size_t byteCount) {
    static std::map<const unsigned char*, LoadedFace> faces;
    auto found = faces.find(bytes);
    if (found == faces.end()) found = faces.emplace(bytes, loadFace(bytes, byteCount)).first;
    return found->second;
}

} // namespace

Font::Font(float size, const unsigned char* bytes, std::size_t byteCount) : size_(size) {
    const LoadedFace& loaded = faceFor(bytes, byteCount);
    face_ = loaded.face;
    capHeight_ = loaded.capHeight;
}

float Font::nativeStringWidth(std::string_view text) const {
    return widthOfValid(validUtf8(text));
}

float Font::widthOfValid(const std::string& utf8) const {
    if (!face_ || utf8.empty()) return 0.0f;
    cairo_matrix_t fontMatrix;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&fontMatrix, size_, size_);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face_, &fontMatrix, &identity, options);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(scaled, utf8.c_str(), &extents);
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(options);
    return float(extents.x_advance);
}

} // namespace plok::ui
