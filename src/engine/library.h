// The rudiment library: 119 constant entries in eleven families, the blend style names, and the
// family-first random pick behind the editor's re-roll button.
#pragma once

#include <cstdint>

namespace plok {

struct Rudiment {
    const char* name;     // UTF-8, unique
    std::uint8_t family;  // index into kFamilyNames
    std::int32_t perBeat; // slots per beat of the notation
    const char* notation;
    bool attested; // false: a reconstruction, shown as such
};

constexpr int kLibrarySize = 119;
constexpr int kFamilyCount = 11;

// The blend styles, numbered as the Blend parameter and Settings::blend number them.
enum BlendStyle : std::int32_t {
    kBlendA,
    kBlendChain,
    kBlendSplice,
    kBlendChimera,
    kBlendMorph,
    kBlendHocket,
    kBlendGraft,
    kBlendDuet,
    kBlendChop,
};
constexpr int kBlendCount = kBlendChop + 1;

extern const Rudiment kLibrary[kLibrarySize];
extern const char* const kFamilyNames[kFamilyCount];
extern const char* const kBlendNames[kBlendCount];

// A uniform integer in 0 .. n-1 from 32-bit engine outputs by multiply and reject, which
// consumes one output unless a draw is rejected.
template <class Engine>
std::uint32_t uniformBelow(Engine& engine, std::uint32_t n) {
    std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(engine())} * n;
    if (static_cast<std::uint32_t>(product) < n) {
        const std::uint32_t threshold = (0u - n) % n;
        while (static_cast<std::uint32_t>(product) < threshold)
            product = std::uint64_t{static_cast<std::uint32_t>(engine())} * n;
    }
    return static_cast<std::uint32_t>(product >> 32);
}

// Picks a library index: first a family among those enabled in mask (bit f = family f; all
// families when none of them can give an entry), then an entry of it, never exclude (-1 for
// none), preferring entries with this perBeat when perBeat > 0. Each family is as likely as any
// other whatever its size. Exactly two draws from engine. Editor thread; the engine is the
// caller's.
template <class Engine>
std::int32_t pickRudiment(std::int32_t mask, std::int32_t exclude, Engine& engine,
                          std::int32_t perBeat) {
    auto offers = [exclude](int family) {
        for (int i = 0; i < kLibrarySize; ++i)
            if (kLibrary[i].family == family && i != exclude) return true;
        return false;
    };
    int families[kFamilyCount];
    int familyCount = 0;
    for (int f = 0; f < kFamilyCount; ++f)
        if ((mask >> f & 1) && offers(f)) families[familyCount++] = f;
    if (familyCount == 0)
        for (int f = 0; f < kFamilyCount; ++f)
            if (offers(f)) families[familyCount++] = f;
    const int family = families[uniformBelow(engine, static_cast<std::uint32_t>(familyCount))];

    auto collect = [&](int* entries, bool matchPerBeat) {
        int count = 0;
        for (int i = 0; i < kLibrarySize; ++i)
            if (kLibrary[i].family == family && i != exclude &&
                (!matchPerBeat || kLibrary[i].perBeat == perBeat))
                entries[count++] = i;
        return count;
    };
    int entries[kLibrarySize];
    int entryCount = perBeat > 0 ? collect(entries, true) : 0;
    if (entryCount == 0) entryCount = collect(entries, false);
    return entries[uniformBelow(engine, static_cast<std::uint32_t>(entryCount))];
}

} // namespace plok
