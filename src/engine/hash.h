// Stateless hashing behind every random decision of the compiler and the renderer: the same
// inputs always give the same value, so any loop can be computed alone, on any thread.
#pragma once

#include <cstdint>

namespace plok {

// The SplitMix64 increment.
constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ull;

// The SplitMix64 finaliser.
constexpr std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// A value in [0, 1) for one decision: its stream names the kind of decision, its index the
// place it is made at (a step, a beat).
constexpr double uniformAt(std::uint64_t loopSeed, std::uint64_t stream, std::uint64_t index) {
    std::uint64_t h = mix((index ^ stream) + kGolden);
    h = mix((loopSeed ^ h) + kGolden);
    return static_cast<double>(h >> 11) * 0x1.0p-53;
}

} // namespace plok
