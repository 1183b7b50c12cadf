// What the editor shows of playback. The audio thread writes every field once per block; the
// editor reads them without a lock and tolerates fields from different blocks.
#pragma once

#include <atomic>
#include <cstdint>

namespace plok {

struct View {
    std::atomic<bool> running{false};  // the player ran in the last block with a pattern to play
    std::atomic<double> position{0.0}; // beats into the current loop, 0 <= position < loop length
    std::atomic<std::int64_t> loop{0}; // index of the current loop
    std::atomic<double> tempo{120.0};  // host tempo, 120 when the host gives none
};

} // namespace plok
