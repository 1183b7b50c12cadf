#include "editor/look/text_fit.h"

namespace plok::look {
namespace {

void dropLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

} // namespace

std::string fit(const std::string& text, const ui::Font& font, float width) {
    if (font.nativeStringWidth(text) <= width) return text;
    std::string kept = text;
    while (!kept.empty() && font.nativeStringWidth(kept + "...") > width)
        dropLastCharacter(kept);
    return kept + "...";
}

} // namespace plok::look
