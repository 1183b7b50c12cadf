// The transforms that finish every compiled pattern, in this order: Mutate, Rotate, Reverse,
// Invert. Each is skipped when its setting is off. Internal to the compiler.
//
// Each slot of the result comes from one slot of the pattern before them, so the compiler can
// make any slot alone: sourceIndex says which, transformSlot what becomes of it.
#pragma once

#include "engine/pattern.h"
#include "engine/settings.h"

#include <cstdint>

namespace plok {

// The index, in the pattern before the transforms, of the slot that Rotate and Reverse move to
// index in a pattern of length slots (0 <= index < length).
std::int32_t sourceIndex(const Settings& settings, std::int32_t index, std::int32_t length);

// Mutate (drawn for the slot's index source before the transforms), then Reverse's turn of the
// slot's inside and Invert's swap of hands.
void transformSlot(const Settings& settings, std::uint64_t loopSeed, std::int32_t source,
                   Slot& slot);

} // namespace plok
