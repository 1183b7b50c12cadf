#include "files/preset_list.h"

#include "engine/factory_presets.h"
#include "engine/preset.h"
#include "engine/preset_name.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

namespace plok::files {
namespace {

// Where a category stands: a factory one by its place in the fixed order, any other after all
// of them (and then by name).
std::size_t categoryRank(const std::string& category) {
    const auto categories = factoryCategories();
    const auto found = std::find(categories.begin(), categories.end(), category);
    return static_cast<std::size_t>(found - categories.begin());
}

} // namespace

std::vector<PresetListing> listPresets(const std::vector<UserPresetFile>& user) {
    std::vector<PresetListing> list;
    const auto preset = std::make_unique<Preset>();
    for (const FactoryPreset& factory : factoryPresets()) {
        readPreset(factory.text, factory.size, *preset);
        list.push_back({factory.category,
                        factory.name,
                        true,
                        {},
                        std::string(factory.text, factory.size),
                        preset->about,
                        {}});
    }
    for (const UserPresetFile& file : user)
        if (file.problem.empty())
            list.push_back(
                {file.category, file.name, false, file.path, file.text, file.about, file.notes});
    std::stable_sort(list.begin(), list.end(), comesBefore);
    return list;
}

bool comesBefore(const PresetListing& a, const PresetListing& b) {
    const std::size_t rankA = categoryRank(a.category), rankB = categoryRank(b.category);
    if (rankA != rankB) return rankA < rankB;
    if (a.category != b.category) return a.category < b.category;
    if (a.factory != b.factory) return a.factory;
    return a.name < b.name;
}

const PresetListing* findPreset(const std::vector<PresetListing>& list, const std::string& key) {
    std::string_view category, name;
    if (!splitPresetKey(key, category, name)) return nullptr;
    for (const PresetListing& preset : list)
        if (preset.category == category && preset.name == name) return &preset;
    return nullptr;
}

std::string unchangedPresetName(const std::vector<PresetListing>& list, const PresetKey& key,
                                const Params& params, const CustomRudiments& customs) {
    if (key.name[0] == '\0') return {};
    const PresetListing* listing = findPreset(list, std::string(key.category) + "/" + key.name);
    if (!listing) return {};
    const auto preset = std::make_unique<Preset>(); // large: not for the stack
    if (!readPreset(listing->text.data(), listing->text.size(), *preset).loaded) return {};
    return presetHolds(*preset, params, customs) ? std::string(key.name) : std::string();
}

std::string whyNoPreset(const std::vector<UserPresetFile>& user, const std::string& key) {
    for (const UserPresetFile& file : user)
        if (!file.problem.empty() && key == file.category + "/" + file.name)
            return "the preset \"" + key + "\" cannot be loaded: its file " + file.path.string() +
                   ": " + file.problem;
    return "unknown preset \"" + key + "\" (plok presets lists them)";
}

} // namespace plok::files
