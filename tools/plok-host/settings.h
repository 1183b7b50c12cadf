// The settings plok-host gives the plug-in before it plays: --set, --state and --preset, in
// order.
#pragma once

#include "plok-host/options.h"
#include "plok-host/plugin_library.h"

#include <optional>
#include <string>

namespace plok::host {

// The parameter called name (any case) or with that id.
std::optional<clap_param_info_t> findParam(const PluginInstance& instance, const std::string& name);

// --set goes through the parameter flush before activation, as a host restoring a project
// does, and so do a --preset's parameters (all but the set-up ones); --state goes through the
// state extension. False with error set at the first that fails.
bool applySettings(const Options& o, PluginInstance& instance, std::string& error);

} // namespace plok::host
