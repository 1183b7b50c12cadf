// The presets the editor offers: the factory bank at once, and the user's presets as soon as a
// scan of their folder, run on a thread of its own, is picked up by a frame (takeScan). A scan
// reads every file of the folder, so it never runs on the editor's thread: the editor goes on
// drawing while it runs, and shows the new list at the first frame after it ends.
//
// Main thread only (the scan's thread touches nothing of the catalog's).
#pragma once

#include "editor/ctx.h"
#include "engine/preset.h"
#include "engine/preset_name.h"
#include "files/preset_list.h"
#include "files/user_presets.h"

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace plok::editor {

class PresetCatalog {
  public:
    // Lists the factory bank and starts a scan of the user folder.
    PresetCatalog();
    // Waits for a scan under way: its thread reads the folder it was given, nothing else.
    ~PresetCatalog();

    // Every preset in browser order.
    const std::vector<files::PresetListing>& presets() const { return *presets_; }
    // The same list, shared: it is replaced, never changed, by the next scan.
    std::shared_ptr<const std::vector<files::PresetListing>> sharedPresets() const {
        return presets_;
    }
    // The user's files that are no presets, each with its reason: listed, never loaded.
    const std::vector<files::UserPresetFile>& problems() const { return problems_; }
    // The categories in browser order: those of the presets, then those that only hold files
    // with a problem.
    const std::vector<std::string>& categories() const { return categories_; }
    // The user folder the last scan read; empty when the environment names none.
    const std::filesystem::path& folder() const { return folder_; }

    // Scans the user folder (as the environment names it then) anew: at once, or, while a scan
    // is under way, as soon as a frame has taken its result. Never waits.
    void rescan();
    // Takes the result of a finished scan: true when it has replaced the list. Never waits.
    bool takeScan();
    // Waits for the scan under way and takes its result (a tool drawing one picture, a test).
    void finishScan();

    // The place of the preset key names in presets(), or -1.
    int indexOf(const PresetKey& key) const;
    // Where a user preset named by key would stand in presets(): the index of the first preset
    // after it (presets().size() past the last). Steps from a preset that is gone start there.
    int placeOf(const PresetKey& key) const;
    // Whether a scan of the user folder has been taken: until then only the factory bank is
    // listed, and a user preset missing from the list may still be in the folder.
    bool hasScanned() const { return scanned_; }
    // The key of a listed preset; empty names when its file's names break the name rules.
    static PresetKey keyOf(const files::PresetListing& listing);
    // Preset index of presets() as read (the last one asked for is kept), or null when its text
    // does not read.
    const Preset* preset(int index);
    // Loads preset index as the editor loads one (ctx.load), and tells the lines of its text
    // that did not load as written to the host's log. False when it does not read.
    bool load(int index, const Ctx& ctx);

  private:
    struct Scan {
        std::vector<files::UserPresetFile> files;
        std::vector<files::PresetListing> list;
    };
    void take(Scan scan);
    void startScan();

    std::shared_ptr<const std::vector<files::PresetListing>> presets_;
    std::vector<files::UserPresetFile> problems_;
    std::vector<std::string> categories_;
    std::filesystem::path folder_;
    std::future<Scan> scan_;
    bool scanAgain_ = false; // asked for while a scan was under way
    bool scanned_ = false;
    int readIndex_ = -1;
    std::unique_ptr<Preset> read_ = std::make_unique<Preset>(); // large: on the heap
};

} // namespace plok::editor
