#include "editor/look/upper_case.h"

#include "ui/utf8.h"

namespace plok::look {
namespace {

char32_t upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20; // à..þ but ÷
    if (c == 0x131) return U'I';                              // dotless ı
    // Latin Extended-A pairs each capital with the small letter after it, except in the two
    // runs where the small letter comes first.
    const bool oddSmall = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool evenSmall = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((oddSmall && c % 2 == 1) || (evenSmall && c % 2 == 0)) return c - 1;
    return c;
}

} // namespace

std::string upperCase(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
        ui::appendUtf8(out, upper(ui::nextCodePoint(text, at)));
    return out;
}

} // namespace plok::look
