// The pattern record: one loop of a rudiment as up to 256 steps of up to 12 strokes each.
// Plain memory with a fixed capacity, so the audio thread can build and copy patterns
// without allocating.
#pragma once

#include <cstdint>

namespace plok {

constexpr int kMaxSlots = 256;
constexpr int kMaxStrokes = 12;

// Stroke::voice
enum : std::uint8_t { kRight = 0, kLeft = 1, kKick = 2, kCall = 3 };
// Stroke::level
enum : std::uint8_t { kGhost = 0, kTap = 1, kAccent = 2 };

struct Stroke {
    std::uint8_t voice = kRight;
    std::uint8_t level = kTap; // graces are stored as ghost
    std::uint8_t grace = 0;    // 0: main stroke; g >= 1: sounds g grace gaps before the slot's lead
    std::uint8_t pos = 0;      // a main stroke sounds pos/div of a step after the slot's start
    std::uint8_t div = 1;
    std::uint8_t buzz = 0;
};

// One step: graces first, then main strokes. A slot with count 0 is a rest.
struct Slot {
    Stroke strokes[kMaxStrokes];
    std::uint8_t count = 0;
};

struct Pattern {
    Slot slots[kMaxSlots];
    std::int32_t length = 0;
    std::int32_t perBeat = 4; // consumers count values below 1 as 1
};

} // namespace plok
