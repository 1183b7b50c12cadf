// The user's presets: NAME.plok files under userPresetFolder(), one subfolder per category.
//
// Saving writes a temporary file renamed over the target once complete, so a failed save never
// leaves a partial preset or loses the one it replaces. Scanning reads every file without ever
// blocking on one (a FIFO is opened non-blocking and looked at before any read) and reads no
// more of a file than a state loader looks at. Main thread or the editor's; never the audio
// thread. Every failure comes with its reason in words a user can act on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plok::files {

// $XDG_DATA_HOME/plok/presets when XDG_DATA_HOME holds an absolute path, else
// $HOME/.local/share/plok/presets; empty when neither is set. Only reads the environment.
std::filesystem::path userPresetFolder();

// One NAME.plok file of a category folder, with either its text or why it is no preset.
struct UserPresetFile {
    std::string category; // the folder's name
    std::string name;     // the file's name without ".plok"
    std::filesystem::path path;
    std::string text;  // the bytes read (at most the state's read limit) when problem is empty
    std::string about; // the preset's description, when it has one
    // The lines of a preset that did not load as written, as "line N: REASON" (describeNotes).
    std::vector<std::string> notes;
    std::string problem; // empty for a preset; else why it cannot be loaded
};

// Why a user preset may not be named category/name: a factory preset of that category has the
// name, and every lookup by name (--preset, a reopened project) finds the factory one first.
// Empty when no factory preset has it.
std::string factoryNameProblem(const std::string& category, const std::string& name);

// The first "NAME N", N from 2 on, that neither a factory preset of category nor a file of
// folder/category has; NAME is name cut where a character ends when "NAME N" would be longer
// than a name may be.
std::string freePresetName(const std::filesystem::path& folder, const std::string& category,
                           const std::string& name);

// Every NAME.plok file in the category folders of folder (files of other names, and anything
// that is not a folder at the top, are skipped), in folder order: categories sorted, names
// sorted, both by bytes. A missing folder has none. A file whose names break the name rules or
// are a factory preset's (factoryNameProblem) is no preset: its problem says why.
std::vector<UserPresetFile> scanUserPresets(const std::filesystem::path& folder);

// The one preset file at path (anywhere, of any name), read as a scan reads it: category is
// its folder's name and name its file name without ".plok"; problem says why it is no preset
// (names that break the name rules do not, but a factory preset's names do).
UserPresetFile readUserPresetFile(const std::filesystem::path& path);

enum class SaveResult {
    saved,
    exists, // a preset of that name is there and replace was false: nothing was written
    failed, // nothing was written, with reason set
};

// Writes text as folder/category/name.plok, creating the folders it needs. category and name
// must keep the preset name rules (plok::presetNameError) and be no factory preset's
// (factoryNameProblem), else the save fails with that reason. An existing preset is replaced
// only when replace is true.
SaveResult saveUserPreset(const std::filesystem::path& folder, const std::string& category,
                          const std::string& name, const std::string& text, bool replace,
                          std::string& reason);

// Renames the preset category/name to newCategory/newName (creating that folder when needed),
// never over an existing preset nor to a factory preset's names. False, changing nothing, with
// reason set, when it cannot.
bool renameUserPreset(const std::filesystem::path& folder, const std::string& category,
                      const std::string& name, const std::string& newCategory,
                      const std::string& newName, std::string& reason);

// Deletes the preset category/name. False, with reason set, when it cannot.
bool deleteUserPreset(const std::filesystem::path& folder, const std::string& category,
                      const std::string& name, std::string& reason);

} // namespace plok::files
