// The typed snapshot of the parameters that the compiler, the renderer and the export naming
// read. A plain value; the defaults below are those of a default-constructed record (a snapshot
// taken from the parameter store carries the store's values instead).
#pragma once

#include "engine/pattern.h"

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
    // An own rudiment (a parsed notation text, with its steps per beat) in place of library
    // rudiment A or B when not null. Not owned.
    const Pattern* customA = nullptr;
    const Pattern* customB = nullptr;

    // Every field, the own rudiments by address: equal settings compile to equal patterns as
    // long as the patterns they point to stay the same.
    bool operator==(const Settings&) const = default;
};

} // namespace plok
