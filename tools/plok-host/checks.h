// What a host can check of a plug-in's answers. Each check appends a line per problem found.
#pragma once

#include "event_lists.h"
#include "plugin_library.h"

#include <string>
#include <vector>

namespace plok::host {

using Problems = std::vector<std::string>;

// The factory's descriptors and the instance's own: complete, and the same record contents.
void checkDescriptors(const PluginLibrary& library, const PluginInstance& instance,
                      Problems& problems);

// Note ports, audio ports and every parameter's info, value and texts.
void checkPortsAndParams(const PluginInstance& instance, Problems& problems);

// The output of one block of frames: well-formed note and parameter events in time order, all
// inside the block, none of a type a plug-in may not send.
void checkBlockOutput(const OutputEvents& out, std::uint32_t frames, std::uint32_t paramCount,
                      Problems& problems);

} // namespace plok::host
