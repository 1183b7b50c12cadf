// A message from the editor to the plug-in: one change the user made.
#pragma once

#include <cstdint>

namespace plok {

// One change the editor made. Every change is bracketed by a gesture: begin, values, end.
struct GuiEvent {
    enum Kind : std::int32_t { kValue = 0, kBegin = 1, kEnd = 2 };
    std::int32_t kind = kValue;
    std::uint32_t id = 0; // parameter id
    double value = 0.0;   // the new plain value for kValue; 0 for the other kinds
};

} // namespace plok
