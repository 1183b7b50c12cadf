// The typed snapshot of the parameters that the compiler, the renderer and the export naming
// read. A plain value; the defaults below are those of a default-constructed record (a snapshot
// taken from the parameter store carries the store's values instead).
#pragma once

#include <cstdint>

namespace plok {

struct Settings {
    std::int32_t rudimentA = 15;
    std::int32_t rudimentB = 21;
    std::int32_t blend = 0;
    double amount = 0.5;
    std::int32_t seed = 1;
    bool evolve = false;
    double mutate = 0.0;
    std::int32_t phase = 0;
    std::int32_t drift = 0;
    std::int32_t grid = 0;
    std::int32_t rotate = 0;
    bool reverse = false;
    bool invert = false;
    // Notation text in place of library rudiment A or B when not null (not owned), with its
    // steps per beat.
    const char* textA = nullptr;
    std::int32_t perBeatA = 4;
    const char* textB = nullptr;
    std::int32_t perBeatB = 4;

    // Every field, the notation texts by address: equal settings compile to equal patterns as
    // long as the texts they point to stay the same.
    bool operator==(const Settings&) const = default;
};

} // namespace plok
