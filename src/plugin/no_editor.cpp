// openEditor for the build that leaves the editor out (fuzzing): the plug-in there runs
// without a window system.
#include "plugin/hosted_editor.h"

namespace plok {

std::unique_ptr<HostedEditor> openEditor(const HostProxy&, editor::Ctx, std::string& whyNot) {
    whyNot = "this build of the plug-in has no editor";
    return nullptr;
}

} // namespace plok
