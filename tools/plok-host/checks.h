// What a host can check of a plug-in's answers. Each check appends a line per problem found.
#pragma once

#include "plok-host/event_lists.h"
#include "plok-host/plugin_library.h"

#include <string>
#include <vector>

namespace plok::host {

using Problems = std::vector<std::string>;

// The factory's descriptors and the instance's own: complete, and the same record contents.
void checkDescriptors(const PluginLibrary& library, const PluginInstance& instance,
                      Problems& problems);

// Note ports, audio ports and every parameter's info, value and texts.
void checkPortsAndParams(const PluginInstance& instance, Problems& problems);

// What can be wrong with one output event of a block, as bits: an audio thread that may not
// allocate keeps these and has them put in words later.
enum EventFault : unsigned {
    kNotCoreSpace = 1u << 0,
    kOutOfOrder = 1u << 1,
    kAfterBlockEnd = 1u << 2,
    kMalformedNote = 1u << 3,
    kMalformedMidiNote = 1u << 4,
    kMalformedParamValue = 1u << 5,
    kMalformedGesture = 1u << 6,
    kForbiddenType = 1u << 7,
};

// The faults of output event i of a block of frames; previousTime is the time of the last
// event before it in the core space (0 for none). Allocates nothing.
unsigned outputEventFaults(const OutputEvents& out, std::uint32_t i, std::uint32_t frames,
                           std::uint32_t paramCount, std::uint32_t previousTime);

// One line a fault: "output event 3: out of time order".
void describeEventFaults(std::uint32_t i, unsigned faults, Problems& problems);

// The output of one block of frames: well-formed note and parameter events in time order, all
// inside the block, none of a type a plug-in may not send.
void checkBlockOutput(const OutputEvents& out, std::uint32_t frames, std::uint32_t paramCount,
                      Problems& problems);

} // namespace plok::host
