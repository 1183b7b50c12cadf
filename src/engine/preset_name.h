// The names of presets and of their categories, and the key that names a loaded preset.
#pragma once

#include <cstddef>
#include <string_view>

namespace plok {

// The longest preset or category name, in bytes.
constexpr std::size_t kPresetNameMax = 64;

// A preset by its category and name, as "preset CATEGORY/NAME" in a saved state. Both empty:
// no preset is loaded.
struct PresetKey {
    char category[kPresetNameMax + 1] = {}; // NUL-terminated
    char name[kPresetNameMax + 1] = {};     // NUL-terminated
};

// Why the size bytes of name cannot name a preset or a category (it becomes a file or folder
// name): "the name is empty", "... longer than 64 bytes", "... not UTF-8", "... holds a /",
// "... holds a :, which other file systems refuse" (and so for \ * ? " < > |), "... holds a
// control character", "... only dots". Null when it can. Any thread.
const char* presetNameError(const char* name, std::size_t size);

// The two names of a "CATEGORY/NAME" text: the category is all before the first "/", the name
// all after it. False, with category and name unchanged, when text holds no "/". Neither name is
// checked against the rules. Any thread.
bool splitPresetKey(std::string_view text, std::string_view& category, std::string_view& name);

// key set to category and name: false, with key unchanged, when either breaks a name rule. Any
// thread.
bool makePresetKey(const char* category, std::size_t categorySize, const char* name,
                   std::size_t nameSize, PresetKey& key);

} // namespace plok
