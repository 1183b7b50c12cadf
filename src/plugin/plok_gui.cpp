// PlokPlugin's editor: the CLAP gui extension for an X11 window embedded in the host's. The
// host's descriptor callbacks that drive it come through onPosixFd.
#include "plugin/plok_plugin.h"

#include <cstring>
#include <string>
#include <utility>

namespace plok {
namespace {

constexpr std::uint32_t kAspectWidth = 1000;
constexpr std::uint32_t kAspectHeight = 680;

bool isX11(const char* api) {
    return std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

} // namespace

bool PlokPlugin::guiIsApiSupported(const char* api, bool isFloating) {
    return !isFloating && isX11(api);
}

// Some hosts ask this before anything else and open no editor without an answer.
bool PlokPlugin::guiGetPreferredApi(const char** api, bool* isFloating) {
    *api = CLAP_WINDOW_API_X11;
    *isFloating = false;
    return true;
}

bool PlokPlugin::guiCreate(const char* api, bool isFloating) {
    if (!guiIsApiSupported(api, isFloating)) return false;
    if (editor_) return true;
    std::string whyNot;
    // A preset chosen in the editor is named in the next saved state, and program changes choose
    // from its category as the editor's catalog last listed it: a click reads no folder, and a
    // preset the editor saves reaches the bank with the scan that follows the save.
    editor::Ctx ctx{
        params_,
        player_.view(),
        customs_,
        preset_,
        [this](const GuiEvent& event) { handleGuiEvent(event); },
        [this](std::uint32_t param, const CustomRudiment& custom) { setCustom(param, custom); },
        [this](const PresetKey& key) {
            preset_ = key;
            followPresetCategory(false);
            host().markDirty();
        },
        [this](const std::string& warning) { host().log(CLAP_LOG_WARNING, warning.c_str()); },
        [this](std::shared_ptr<const std::vector<files::PresetListing>> list) {
            takePresetList(std::move(list));
        }};
    editor_ = openEditor(host(), std::move(ctx), whyNot);
    if (!editor_) {
        host().log(CLAP_LOG_ERROR, ("PLOK cannot open its editor: " + whyNot).c_str());
        return false;
    }
    followWake(); // the editor hears of changes through it, also while inactive
    editorOpen_.store(true);
    return true;
}

void PlokPlugin::guiDestroy() {
    editorOpen_.store(false);
    editor_.reset();
    followWake();
}

bool PlokPlugin::guiSetParent(const clap_window_t* window) {
    return editor_ && editor_->setParent(window->x11);
}

// Some hosts never call show: set_parent maps the window already.
bool PlokPlugin::guiShow() {
    if (!editor_) return false;
    editor_->setShown(true);
    return true;
}

bool PlokPlugin::guiHide() {
    if (!editor_) return false;
    editor_->setShown(false);
    return true;
}

bool PlokPlugin::guiGetSize(std::uint32_t* width, std::uint32_t* height) {
    if (!editor_) return false;
    editor_->size(*width, *height);
    return true;
}

bool PlokPlugin::guiGetResizeHints(clap_gui_resize_hints_t* hints) {
    if (!editor_) return false;
    hints->can_resize_horizontally = true;
    hints->can_resize_vertically = true;
    hints->preserve_aspect_ratio = true;
    hints->aspect_ratio_width = kAspectWidth;
    hints->aspect_ratio_height = kAspectHeight;
    return true;
}

bool PlokPlugin::guiAdjustSize(std::uint32_t* width, std::uint32_t* height) {
    if (!editor_) return false;
    editor_->adjustSize(*width, *height);
    return true;
}

bool PlokPlugin::guiSetSize(std::uint32_t width, std::uint32_t height) {
    return editor_ && editor_->setSize(width, height);
}

} // namespace plok
