#include "editor/look/text_fit.h"

#include <sstream>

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

std::vector<std::string> wrap(const std::string& text, const ui::Font& font, float width,
                              int maxLines) {
    std::vector<std::string> lines;
    if (maxLines < 1) return lines;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (!lines.empty() && font.nativeStringWidth(lines.back() + " " + word) <= width) {
            lines.back() += " " + word;
            continue;
        }
        if (int(lines.size()) == maxLines) {
            // The last line gives up its last words until "..." fits after it.
            std::string& last = lines.back();
            while (last.find(' ') != std::string::npos &&
                   font.nativeStringWidth(last + " ...") > width)
                last.erase(last.rfind(' '));
            last += " ...";
            return lines;
        }
        lines.push_back(word);
    }
    return lines;
}

} // namespace plok::look
