#include "engine/preset.h"

#include <algorithm>
#include <cstring>

namespace plok {
namespace {

constexpr char kAboutTag[] = "about ";
constexpr std::size_t kAboutTagSize = sizeof kAboutTag - 1;
static_assert(kStateTextCapacity + kAboutTagSize + kPresetAboutMax + 1 <= kPresetTextCapacity);

// The first "about " line of text, without its carriage return and line feed, cut to
// kPresetAboutMax bytes where a UTF-8 character ends. Control characters become spaces.
void readAbout(const char* text, const char* end, char (&about)[kPresetAboutMax + 1]) {
    about[0] = '\0';
    for (const char* line = text; line < end;) {
        const char* feed = static_cast<const char*>(std::memchr(line, '\n', end - line));
        const char* lineEnd = feed ? feed : end;
        if (lineEnd - line >= static_cast<std::ptrdiff_t>(kAboutTagSize) &&
            std::memcmp(line, kAboutTag, kAboutTagSize) == 0) {
            const char* p = line + kAboutTagSize;
            if (lineEnd > p && lineEnd[-1] == '\r') --lineEnd;
            std::size_t length = std::min<std::size_t>(lineEnd - p, kPresetAboutMax);
            // Back off to the start of a character when the cut fell inside one.
            if (length < static_cast<std::size_t>(lineEnd - p))
                while (length > 0 && (static_cast<unsigned char>(p[length]) & 0xC0) == 0x80)
                    --length;
            for (std::size_t i = 0; i < length; ++i)
                about[i] = static_cast<unsigned char>(p[i]) < 0x20 ? ' ' : p[i];
            about[length] = '\0';
            return;
        }
        if (!feed) return;
        line = feed + 1;
    }
}

} // namespace

bool isSetupParam(std::uint32_t id) {
    return id == kParamTrigger || id == kParamChannel || id == kParamExportMidi ||
           id == kParamExportLoops || id == kParamRollStyles;
}

StateLoad readPreset(const char* data, std::size_t size, Preset& preset) {
    Params params;
    static_assert(sizeof(CustomRudiments) < 64 * 1024, "read onto the stack");
    CustomRudiments customs;
    const StateLoad load = loadState(params, customs, data, size);
    if (!load.loaded) return load;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        preset.values[id] = params.get(id);
    preset.customs = customs;
    size = std::min(size, kStateReadLimit);
    const char* nul = static_cast<const char*>(std::memchr(data, '\0', size));
    readAbout(data, nul ? nul : data + size, preset.about);
    return load;
}

void applyPreset(const Preset& preset, Params& params, CustomRudiments& customs) {
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        if (!isSetupParam(id)) applyParam(params, id, preset.values[id]);
    customs = preset.customs;
}

bool presetHolds(const Preset& preset, const Params& params, const CustomRudiments& customs) {
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        if (!isSetupParam(id) && params.get(id) != preset.values[id]) return false;
    return sameCustom(customs.a, preset.customs.a) && sameCustom(customs.b, preset.customs.b);
}

std::size_t writePreset(const Params& params, const CustomRudiments& customs, const char* about,
                        char* buffer, std::size_t size) {
    const std::size_t aboutSize = std::strlen(about);
    if (aboutSize > kPresetAboutMax) return 0;
    for (std::size_t i = 0; i < aboutSize; ++i)
        if (static_cast<unsigned char>(about[i]) < 0x20 || about[i] == 0x7F) return 0;
    char text[kPresetTextCapacity];
    std::size_t length = writeState(params, customs, text, sizeof text);
    if (aboutSize > 0) {
        if (length == 0 || length + kAboutTagSize + aboutSize + 1 > sizeof text) return 0;
        std::memcpy(text + length, kAboutTag, kAboutTagSize);
        std::memcpy(text + length + kAboutTagSize, about, aboutSize);
        length += kAboutTagSize + aboutSize;
        text[length++] = '\n';
    }
    if (length == 0 || length > size) return 0;
    std::memcpy(buffer, text, length);
    return length;
}

} // namespace plok
