// The entry functions, the plug-in factory and the preset-discovery factory. Nothing is global:
// every instance owns all its state, so the library may be initialised and released any number of
// times.
#include "plugin/entry.h"

#include "plugin/plok_plugin.h"
#include "plugin/preset_discovery.h"

#include <cstring>
#include <new>

namespace {

std::uint32_t getPluginCount(const clap_plugin_factory_t*) {
    return 1;
}

const clap_plugin_descriptor_t* getPluginDescriptor(const clap_plugin_factory_t*,
                                                    std::uint32_t index) {
    return index == 0 ? &plok::PlokPlugin::descriptor : nullptr;
}

const clap_plugin_t* createPlugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                  const char* pluginId) {
    if (!host || !pluginId || std::strcmp(pluginId, plok::PlokPlugin::descriptor.id) != 0)
        return nullptr;
    auto* plugin = new (std::nothrow) plok::PlokPlugin(host);
    return plugin ? plugin->clapPlugin() : nullptr;
}

} // namespace

bool plok_entry_init(const char*) {
    return true;
}

void plok_entry_deinit() {}

const void* plok_entry_get_factory(const char* factoryId) {
    static const clap_plugin_factory_t factory = {getPluginCount, getPluginDescriptor,
                                                  createPlugin};
    if (!factoryId) return nullptr;
    if (!std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID)) return &factory;
    if (!std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) ||
        !std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT))
        return &plok::presetDiscoveryFactory();
    return nullptr;
}
