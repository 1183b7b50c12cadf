#include "engine/custom.h"

#include <algorithm>
#include <cstring>

namespace plok {

bool makeCustom(const char* text, std::int32_t perBeat, CustomRudiment& custom, ParseError& error) {
    const std::size_t length =
        static_cast<std::size_t>(std::find(text, text + kCustomTextMax + 1, '\0') - text);
    if (length > kCustomTextMax) {
        error = {static_cast<std::int32_t>(kCustomTextMax), "longer than 256 bytes"};
        return false;
    }
    if (perBeat < 1 || perBeat > kMaxPerBeat) {
        error = {-1, "steps per beat must be 1 to 64"};
        return false;
    }
    Pattern parsed;
    if (!parse(text, parsed, error)) return false;
    parsed.perBeat = perBeat;
    custom.pattern = parsed;
    std::replace_copy_if(
        text, text + length, custom.text, [](char c) { return c == '\n' || c == '\t'; }, ' ');
    custom.text[length] = '\0';
    custom.active = true;
    return true;
}

Settings withCustoms(Settings settings, const CustomRudiments& customs) {
    settings.customA = customs.a.active ? &customs.a.pattern : nullptr;
    settings.customB = customs.b.active ? &customs.b.pattern : nullptr;
    return settings;
}

bool sameCustom(const CustomRudiment& a, const CustomRudiment& b) {
    if (a.active != b.active) return false;
    return !a.active ||
           (std::strcmp(a.text, b.text) == 0 && a.pattern.perBeat == b.pattern.perBeat);
}

} // namespace plok
