#include "plok-host/settings.h"

#include "engine/preset.h"
#include "engine/state.h"
#include "files/preset_list.h"
#include "files/user_files.h"
#include "files/user_presets.h"
#include "plok-host/event_lists.h"

#include <cctype>
#include <cstring>
#include <memory>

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

// A preset's parameters through the parameter flush, as a host sets them, all but the set-up
// ones. An own rudiment has no parameter to carry it, so a preset that holds one is refused
// rather than played without it.
bool applyPreset(const std::string& key, PluginInstance& instance, std::string& error) {
    const std::vector<plok::files::PresetListing> list =
        plok::files::listPresets(plok::files::scanUserPresets(plok::files::userPresetFolder()));
    const plok::files::PresetListing* found = plok::files::findPreset(list, key);
    if (!found) {
        error = "unknown preset " + quoted(key) + " (plok presets lists them)";
        return false;
    }
    const auto preset = std::make_unique<plok::Preset>();
    plok::readPreset(found->text.data(), found->text.size(), *preset);
    if (preset->customs.a.active || preset->customs.b.active) {
        error = "the preset " + quoted(key) +
                " holds an own rudiment, which no parameter carries: give it with --state";
        return false;
    }
    InputEvents in;
    for (std::uint32_t id = 0; id < plok::kParamCount; ++id)
        if (!plok::isSetupParam(id)) in.add(paramValueEvent(id, preset->values[id]));
    OutputEvents out;
    instance.flush(in, out);
    return true;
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
