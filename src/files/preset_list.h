// Every preset a user can choose, factory and user ones, in the order a browser shows them: the
// factory categories in their fixed order, then the user's own categories sorted by name; in a
// category the factory presets first, then the user's, each sorted by name (by bytes). Main
// thread or the editor's; never the audio thread.
#pragma once

#include "engine/custom.h"
#include "engine/params.h"
#include "engine/preset_name.h"
#include "files/user_presets.h"

#include <filesystem>
#include <string>
#include <vector>

namespace plok::files {

struct PresetListing {
    std::string category;
    std::string name;
    bool factory = false;
    std::filesystem::path file; // empty for a factory preset
    std::string text;           // the preset text (engine/preset.h reads it)
    std::string about;          // its description; empty when it has none
    // The lines of its text that did not load as written, as "line N: REASON"; none for a
    // factory preset.
    std::vector<std::string> notes;
};

// The factory bank and the user files that are presets (those with a problem are left out), in
// browser order.
std::vector<PresetListing> listPresets(const std::vector<UserPresetFile>& user);

// Whether a stands before b in browser order.
bool comesBefore(const PresetListing& a, const PresetListing& b);

// The first preset of list named by key, "CATEGORY/NAME" (the category is all before the first
// "/"), or null when there is none.
const PresetListing* findPreset(const std::vector<PresetListing>& list, const std::string& key);

// The name of the preset key names while params and customs still hold every value it sets, as
// loading it left them; empty when key names none, list has no such preset, or a value has
// changed since. Exports carry this name in their titles.
std::string unchangedPresetName(const std::vector<PresetListing>& list, const PresetKey& key,
                                const Params& params, const CustomRudiments& customs);

// Why key, "CATEGORY/NAME", names no listed preset: the problem of the user file of that name
// when there is one (a folder, binary data, a text that is no PLOK state), else that no preset
// has that name.
std::string whyNoPreset(const std::vector<UserPresetFile>& user, const std::string& key);

} // namespace plok::files
