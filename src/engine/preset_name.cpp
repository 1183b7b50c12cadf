#include "engine/preset_name.h"

#include <cstdint>
#include <cstring>

namespace plok {
namespace {

// The length of the UTF-8 sequence starting at p (at most end - p bytes), or 0 when none starts
// there: a sequence must be the shortest for its code point, and encode no surrogate and nothing
// above U+10FFFF.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t low = 0; // the smallest code point that takes this many bytes
    if ((lead & 0xE0) == 0xC0)
        length = 2, low = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, low = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, low = 0x10000;
    else
        return 0;
    if (static_cast<std::size_t>(end - p) < length) return 0;
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = code << 6 | (p[i] & 0x3F);
    }
    if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// The characters that other systems' file systems refuse in a file name: a preset named with
// none of them copies to any drive.
constexpr struct {
    char character;
    const char* reason;
} kRefusedElsewhere[] = {
    {'\\', "the name holds a \\, which other file systems refuse"},
    {':', "the name holds a :, which other file systems refuse"},
    {'*', "the name holds a *, which other file systems refuse"},
    {'?', "the name holds a ?, which other file systems refuse"},
    {'"', "the name holds a \", which other file systems refuse"},
    {'<', "the name holds a <, which other file systems refuse"},
    {'>', "the name holds a >, which other file systems refuse"},
    {'|', "the name holds a |, which other file systems refuse"},
};

} // namespace

const char* presetNameError(const char* name, std::size_t size) {
    if (size == 0) return "the name is empty";
    if (size > kPresetNameMax) return "the name is longer than 64 bytes";
    const auto* p = reinterpret_cast<const unsigned char*>(name);
    const auto* const end = p + size;
    bool onlyDots = true;
    while (p < end) {
        const std::size_t length = utf8SequenceLength(p, end);
        if (length == 0) return "the name is not UTF-8";
        if (*p == '/') return "the name holds a /";
        for (const auto& refused : kRefusedElsewhere)
            if (*p == refused.character) return refused.reason;
        // C0 controls, DEL and the C1 controls (U+0080 to U+009F, 0xC2 0x80..0x9F).
        if (*p < 0x20 || *p == 0x7F || (*p == 0xC2 && p[1] < 0xA0))
            return "the name holds a control character";
        onlyDots = onlyDots && *p == '.';
        p += length;
    }
    return onlyDots ? "the name is only dots" : nullptr;
}

bool splitPresetKey(std::string_view text, std::string_view& category, std::string_view& name) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    category = text.substr(0, slash);
    name = text.substr(slash + 1);
    return true;
}

bool makePresetKey(const char* category, std::size_t categorySize, const char* name,
                   std::size_t nameSize, PresetKey& key) {
    if (presetNameError(category, categorySize) || presetNameError(name, nameSize)) return false;
    key = PresetKey{};
    std::memcpy(key.category, category, categorySize);
    std::memcpy(key.name, name, nameSize);
    return true;
}

} // namespace plok
