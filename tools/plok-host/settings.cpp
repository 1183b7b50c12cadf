#include "plok-host/settings.h"

#include "engine/state.h"
#include "files/preset_list.h"
#include "files/user_files.h"
#include "files/user_presets.h"
#include "plok-host/event_lists.h"

#include <cctype>
#include <cstring>

namespace plok::host {
namespace {

bool sameName(const char* a, const std::string& b) {
    if (std::strlen(a) != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool applyState(const std::string& file, PluginInstance& instance, std::string& error) {
    // No more than the plug-in reads of a state: a file that never ends is no state.
    std::string bytes, reason;
    if (!plok::files::readFileStart(file, plok::kStateReadLimit, bytes, reason)) {
        error = "cannot read " + quoted(file) + ": " + reason;
        return false;
    }
    if (!instance.loadState(bytes)) {
        error = "the plug-in refused the state in " + quoted(file);
        return false;
    }
    return true;
}

bool applySet(const std::string& setting, PluginInstance& instance, std::string& error) {
    const std::size_t equals = setting.find('=');
    const auto info = findParam(instance, setting.substr(0, equals));
    if (equals == std::string::npos || !info) {
        error = "unknown parameter in --set " + setting;
        return false;
    }
    double value = 0.0;
    const std::string text = setting.substr(equals + 1);
    if (!instance.params()->text_to_value(instance.plugin(), info->id, text.c_str(), &value)) {
        error = "unreadable value in --set " + setting;
        return false;
    }
    InputEvents in;
    in.add(paramValueEvent(info->id, value));
    OutputEvents out;
    instance.flush(in, out);
    return true;
}

// A preset loaded as a host loads one, through the plug-in's preset-load: a factory preset by
// its load key, a user preset by its file. The plug-in then knows the preset (its saved state
// names it, and program changes choose from its category) and takes its own rudiments too.
bool applyPreset(const std::string& key, PluginInstance& instance, std::string& error) {
    const std::vector<plok::files::UserPresetFile> user =
        plok::files::scanUserPresets(plok::files::userPresetFolder());
    const std::vector<plok::files::PresetListing> list = plok::files::listPresets(user);
    const plok::files::PresetListing* found = plok::files::findPreset(list, key);
    if (!found) {
        error = plok::files::whyNoPreset(user, key);
        return false;
    }
    const clap_plugin_preset_load_t* load = instance.presetLoad();
    if (!load) {
        error = "the plug-in loads no presets";
        return false;
    }
    const std::string file = found->file.string();
    const bool loaded =
        found->factory
            ? load->from_location(instance.plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                  key.c_str())
            : load->from_location(instance.plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                  file.c_str(), nullptr);
    if (!loaded) error = "the plug-in could not load the preset " + quoted(key);
    return loaded;
}

} // namespace

std::optional<clap_param_info_t> findParam(const PluginInstance& instance,
                                           const std::string& name) {
    const clap_plugin_params_t* params = instance.params();
    if (!params) return std::nullopt;
    std::int64_t id = -1;
    const bool byId = readInteger(name, id);
    const std::uint32_t count = params->count(instance.plugin());
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info{};
        if (!params->get_info(instance.plugin(), i, &info)) continue;
        if (byId ? info.id == id : sameName(info.name, name)) return info;
    }
    return std::nullopt;
}

bool applySettings(const Options& o, PluginInstance& instance, std::string& error) {
    for (const Setting& setting : o.settings) {
        const bool applied =
            setting.kind == Setting::state    ? applyState(setting.text, instance, error)
            : setting.kind == Setting::preset ? applyPreset(setting.text, instance, error)
                                              : applySet(setting.text, instance, error);
        if (!applied) return false;
    }
    return true;
}

} // namespace plok::host
