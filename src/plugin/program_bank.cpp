#include "plugin/program_bank.h"

#include "engine/factory_presets.h"
#include "engine/preset.h"
#include "files/user_presets.h"

#include <algorithm>
#include <iterator>

namespace plok {
namespace {

// The presets of category in list, in the browser's order, at most as many as program numbers
// reach.
std::vector<BankEntry> readEntries(const std::string& category,
                                   const std::vector<files::PresetListing>& list) {
    std::vector<BankEntry> bank;
    bank.reserve(static_cast<std::size_t>(std::count_if(
        list.begin(), list.end(), [&](const auto& p) { return p.category == category; })));
    const auto preset = std::make_unique<Preset>();
    for (const files::PresetListing& listing : list) {
        if (listing.category != category || bank.size() == PresetBank::kMaxEntries) continue;
        if (!readPreset(listing.text.data(), listing.text.size(), *preset).loaded) continue;
        BankEntry& entry = bank.emplace_back();
        std::copy(std::begin(preset->values), std::end(preset->values), entry.values);
        entry.customs = preset->customs;
        makePresetKey(listing.category.data(), listing.category.size(), listing.name.data(),
                      listing.name.size(), entry.key);
    }
    return bank;
}

} // namespace

std::string ProgramBank::categoryOf(const PresetKey& preset) {
    return preset.category[0] != '\0' ? preset.category : factoryCategories().front();
}

bool ProgramBank::categoryChanged(const PresetKey& preset) const {
    return readFromGeneration_ == 0 || categoryOf(preset) != category_;
}

bool ProgramBank::follow(const PresetKey& preset, bool readFolder) {
    if (readFolder || !list_)
        takeList(std::make_shared<const std::vector<files::PresetListing>>(
            files::listPresets(files::scanUserPresets(files::userPresetFolder()))));
    if (!categoryChanged(preset) && readFromGeneration_ == listGeneration_) return false;
    const std::string category = categoryOf(preset);
    entries_ = readEntries(category, *list_);
    category_ = category;
    readFromGeneration_ = listGeneration_;
    return true;
}

void ProgramBank::takeList(List list) {
    list_ = std::move(list);
    ++listGeneration_;
}

std::vector<std::string> ProgramBank::notesOf(const PresetKey& key) const {
    if (list_)
        for (const files::PresetListing& listing : *list_)
            if (listing.category == key.category && listing.name == key.name) return listing.notes;
    return {};
}

} // namespace plok
