// The preset-discovery factory: lets a host list PLOK's presets in its own browser without
// creating a plug-in. One provider declares the "plok" file type, the factory presets inside the
// plug-in (load key "CATEGORY/NAME") and the user's preset folder, and tells each preset's name,
// description, category and plug-in. Indexing opens no window and touches no plug-in instance;
// each provider keeps its own state, so the factory is safe from any thread.
#pragma once

#include "clap/ext.h"

namespace plok {

const clap_preset_discovery_factory_t& presetDiscoveryFactory();

} // namespace plok
