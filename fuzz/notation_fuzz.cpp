// Notation text: parse never breaks the pattern's invariants, and what it accepts formats to a
// text that parses to the same pattern and formats to the same text again.
#include "engine/notation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkInvariants(const plok::Pattern& pattern) {
    check(pattern.length >= 0 && pattern.length <= plok::kMaxSlots);
    for (int i = 0; i < pattern.length; ++i) {
        const plok::Slot& slot = pattern.slots[i];
        check(slot.count <= plok::kMaxStrokes);
        for (int k = 0; k < slot.count; ++k) {
            const plok::Stroke& s = slot.strokes[k];
            check(s.div >= 1 && s.pos < s.div && s.voice <= 3 && s.level <= 2 && s.grace <= 11);
        }
    }
}

bool sameStrokes(const plok::Slot& a, const plok::Slot& b) {
    if (a.count != b.count) return false;
    for (int k = 0; k < a.count; ++k) {
        const plok::Stroke &x = a.strokes[k], &y = b.strokes[k];
        if (x.voice != y.voice || x.level != y.level || x.grace != y.grace || x.pos != y.pos ||
            x.div != y.div || x.buzz != y.buzz)
            return false;
    }
    return true;
}

// The notation of pattern, checking what format reports against what it wrote.
std::string checkedFormat(const plok::Pattern& pattern) {
    std::string text(static_cast<size_t>(plok::format(pattern, nullptr, 0)), '\0');
    check(plok::format(pattern, text.data(), static_cast<std::int32_t>(text.size() + 1)) ==
          static_cast<std::int32_t>(text.size()));
    check(std::strlen(text.c_str()) == text.size());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static plok::Pattern first, second;
    const std::string input(reinterpret_cast<const char*>(data), size);
    plok::ParseError error;
    const bool ok = plok::parse(input.c_str(), first, error);
    checkInvariants(first);
    if (!ok) {
        check(error.offset >= 0 && error.offset <= static_cast<std::int32_t>(size));
        check(error.message[0] != '\0');
        return 0;
    }
    check(error.offset == -1);

    const std::string text = checkedFormat(first);
    check(plok::parse(text.c_str(), second, error));
    check(second.length == first.length);
    for (int i = 0; i < first.length; ++i)
        check(sameStrokes(first.slots[i], second.slots[i]));
    check(checkedFormat(second) == text);

    // A short buffer holds a prefix of the text and its terminator.
    char small[16];
    const std::int32_t room = static_cast<std::int32_t>(size % sizeof small);
    check(plok::format(first, small, room) == static_cast<std::int32_t>(text.size()));
    if (room > 0)
        check(text.compare(0, std::strlen(small), small) == 0 &&
              std::strlen(small) == std::min<size_t>(text.size(), room - 1));
    return 0;
}
