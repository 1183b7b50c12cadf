// The preset-discovery factory: lets a host list PLOK's presets in its own browser without
// creating a plug-in. One provider declares the "plok" file type, the factory presets inside the
// plug-in (load key "CATEGORY/NAME") and the user's preset folder, and tells each preset's name,
// description, category and plug-in. Indexing opens no window and touches no plug-in instance;
// each provider keeps its own state, so the factory is safe from any thread.
#pragma once

#include "clap/ext.h"

#include <exception>
#include <string>

namespace plok {

const clap_preset_discovery_factory_t& presetDiscoveryFactory();

// What a provider tells the host of an exception that ended reading a preset: "out of memory"
// for std::bad_alloc, the path and the reason for a filesystem error, the what() of any other
// standard exception, and "an unknown error" for anything else. Allocates (a failure to is
// told as out of memory).
std::string describeFailure(std::exception_ptr failure);

} // namespace plok
