// The transforms that finish every compiled pattern, in this order: Mutate, Rotate, Reverse,
// Invert. Each is skipped when its setting is off. Internal to the compiler.
#pragma once

#include "engine/pattern.h"
#include "engine/settings.h"

#include <cstdint>

namespace plok {

// temp is overwritten (Rotate assembles its result there).
void applyTransforms(const Settings& settings, std::uint64_t loopSeed, Pattern& pattern,
                     Pattern& temp);

} // namespace plok
