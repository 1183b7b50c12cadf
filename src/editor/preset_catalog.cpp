#include "editor/preset_catalog.h"

#include <algorithm>
#include <chrono>

namespace plok::editor {

PresetCatalog::PresetCatalog() {
    take({{}, files::listPresets({})});
    startScan();
}

PresetCatalog::~PresetCatalog() {
    if (scan_.valid()) scan_.wait();
}

void PresetCatalog::rescan() {
    if (scan_.valid())
        scanAgain_ = true;
    else
        startScan();
}

void PresetCatalog::startScan() {
    scanAgain_ = false;
    folder_ = files::userPresetFolder();
    scan_ = std::async(std::launch::async, [folder = folder_] {
        Scan scan;
        scan.files = files::scanUserPresets(folder);
        scan.list = files::listPresets(scan.files);
        return scan;
    });
}

bool PresetCatalog::takeScan() {
    if (!scan_.valid() || scan_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    take(scan_.get());
    scanned_ = true;
    if (scanAgain_) startScan();
    return true;
}

void PresetCatalog::finishScan() {
    while (scan_.valid()) {
        take(scan_.get());
        scanned_ = true;
        if (scanAgain_) startScan();
    }
}

void PresetCatalog::take(Scan scan) {
    presets_ = std::make_shared<const std::vector<files::PresetListing>>(std::move(scan.list));
    problems_.clear();
    for (files::UserPresetFile& file : scan.files)
        if (!file.problem.empty()) problems_.push_back(std::move(file));
    categories_.clear();
    auto add = [this](const std::string& category) {
        if (std::find(categories_.begin(), categories_.end(), category) == categories_.end())
            categories_.push_back(category);
    };
    for (const files::PresetListing& listing : *presets_)
        add(listing.category);
    for (const files::UserPresetFile& file : problems_) // sorted by category already
        add(file.category);
    readIndex_ = -1;
}

int PresetCatalog::indexOf(const PresetKey& key) const {
    if (key.name[0] == '\0') return -1;
    for (std::size_t i = 0; i < presets().size(); ++i)
        if (presets()[i].category == key.category && presets()[i].name == key.name) return int(i);
    return -1;
}

int PresetCatalog::placeOf(const PresetKey& key) const {
    files::PresetListing gone;
    gone.category = key.category;
    gone.name = key.name;
    return int(std::upper_bound(presets().begin(), presets().end(), gone, files::comesBefore) -
               presets().begin());
}

PresetKey PresetCatalog::keyOf(const files::PresetListing& listing) {
    PresetKey key;
    makePresetKey(listing.category.data(), listing.category.size(), listing.name.data(),
                  listing.name.size(), key);
    return key;
}

const Preset* PresetCatalog::preset(int index) {
    if (index < 0 || index >= int(presets().size())) return nullptr;
    if (index != readIndex_) {
        readIndex_ = -1;
        const std::string& text = presets()[std::size_t(index)].text;
        if (!readPreset(text.data(), text.size(), *read_).loaded) return nullptr;
        readIndex_ = index;
    }
    return read_.get();
}

bool PresetCatalog::load(int index, const Ctx& ctx) {
    const Preset* read = preset(index);
    if (!read) return false;
    const files::PresetListing& listing = presets()[std::size_t(index)];
    ctx.load(*read, keyOf(listing));
    if (ctx.warn)
        for (const std::string& note : listing.notes)
            ctx.warn("preset \"" + listing.category + "/" + listing.name + "\" " + note);
    return true;
}

} // namespace plok::editor
