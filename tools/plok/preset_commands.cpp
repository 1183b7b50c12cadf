#include "files/preset_list.h"
#include "files/user_presets.h"
#include "plok/commands.h"

#include <cstdio>

namespace plok::cli {

// plok presets: every preset in the browser's order, one a line, tab-separated: category, name,
// "factory" or "user", and the file (empty for a factory preset). A user file that is no preset
// is told on standard error with the reason.
int presetsCommand(int argc, char** argv) {
    if (argc > 0) return unexpectedArgument("presets", argv[0]);
    const std::vector<files::UserPresetFile> user =
        files::scanUserPresets(files::userPresetFolder());
    for (const files::UserPresetFile& file : user)
        if (!file.problem.empty())
            std::fprintf(stderr, "plok presets: warning: \"%s\" is left out: %s\n",
                         file.path.c_str(), file.problem.c_str());
    for (const files::PresetListing& preset : files::listPresets(user))
        std::printf("%s\t%s\t%s\t%s\n", preset.category.c_str(), preset.name.c_str(),
                    preset.factory ? "factory" : "user", preset.file.c_str());
    return 0;
}

} // namespace plok::cli
