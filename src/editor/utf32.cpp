#include "editor/utf32.h"

namespace plok::look {

std::u32string u32(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        auto next = [&](std::size_t k) {
            return char32_t(static_cast<unsigned char>(text[i + k]) & 0x3F);
        };
        if (lead < 0x80) {
            out += char32_t(lead);
        } else if (lead >= 0xC0 && lead <= 0xDF && i + 1 < n) {
            out += char32_t(lead & 0x1F) << 6 | next(1);
            i += 1;
        } else if (lead >= 0xE0 && lead <= 0xEF && i + 2 < n) {
            out += char32_t(lead & 0x0F) << 12 | next(1) << 6 | next(2);
            i += 2;
        }
    }
    return out;
}

} // namespace plok::look
