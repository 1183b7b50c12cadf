#include "plugin/plok_plugin.h"

#include "engine/export.h"
#include "engine/factory_presets.h"
#include "engine/preset_name.h"
#include "engine/state.h"
#include "files/export_files.h"
#include "files/preset_list.h"
#include "files/user_presets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

namespace plok {

namespace {

const char* const kFeatures[] = {"note-effect", nullptr};

// How often the export timer looks for a pending export (for hosts that never answer
// request_callback and watch no descriptor): soon enough to feel immediate, seldom enough that
// an idle host hardly wakes for it.
constexpr std::uint32_t kExportTimerMs = 100;

void copyName(char (&field)[CLAP_NAME_SIZE], const char* name) {
    std::snprintf(field, sizeof field, "%s", name);
}

// The parameters that choose the keys the voices play, and so their names.
bool choosesKeys(std::uint32_t id) {
    return id >= kParamVoicing && id <= kParamCallNote;
}

} // namespace

const clap_plugin_descriptor_t PlokPlugin::descriptor = {
    CLAP_VERSION,
    "org.plok-audio.plok",
    "PLOK",
    "PLOK Audio",
    "https://plok-audio.org",
    "",
    "",
    PLOK_VERSION,
    "rudiment generator: blends and mutates drum rudiments and plays them as General MIDI drum "
    "notes",
    kFeatures,
};

PlokPlugin::PlokPlugin(const clap_host_t* host)
    : PluginBase(&descriptor, host), announcedKeys_(voiceKeys(params_)) {}

// A host that destroys the plug-in while active has not deactivated it.
PlokPlugin::~PlokPlugin() {
    unregisterExportTimer();
    active_ = false;
    editor_.reset();
    followWake();
}

// The wake descriptor and the export timer wait for activate (or the editor): some hosts look
// up the plug-in's timer and fd support only after init returns, and cannot take a
// registration inside it. A wake signalled before that is served as soon as the host watches
// the descriptor. Without either the callback alone serves exports.
bool PlokPlugin::activate(double rate, std::uint32_t, std::uint32_t) {
    takePresetSwitch(); // one the last blocks made, before its bank goes
    followPresetCategory(true);
    // Last, so that the player starts with the own rudiments a switch handed over just now.
    player_.activate(rate);
    sampleRate_ = rate;
    active_ = true;
    followWake();
    if (!wakeWatched_ && exportTimer_ == CLAP_INVALID_ID)
        host().registerTimer(kExportTimerMs, exportTimer_);
    return true;
}

void PlokPlugin::deactivate() {
    unregisterExportTimer();
    active_ = false;
    followWake();
}

// The host watches the wake descriptor while the audio thread or the editor may have work for
// the main thread: while active or while the editor is open. Quiet, it costs the host nothing.
void PlokPlugin::followWake() {
    const bool wanted = (active_ || editor_) && wake_.fd() >= 0 && host().hasPosixFdSupport();
    if (wanted == wakeWatched_) return;
    if (wanted) {
        wakeWatched_ = host().registerPosixFd(wake_.fd(), CLAP_POSIX_FD_READ);
    } else {
        host().unregisterPosixFd(wake_.fd());
        wakeWatched_ = false;
    }
}

void PlokPlugin::unregisterExportTimer() {
    if (exportTimer_ == CLAP_INVALID_ID) return;
    host().unregisterTimer(exportTimer_);
    exportTimer_ = CLAP_INVALID_ID;
}

void PlokPlugin::reset() {
    player_.reset();
}

// ---- ports ----

std::uint32_t PlokPlugin::audioPortsCount(bool) const {
    return 0;
}

std::uint32_t PlokPlugin::notePortsCount(bool) const {
    return 1;
}

bool PlokPlugin::notePortsInfo(std::uint32_t index, bool isInput,
                               clap_note_port_info_t* info) const {
    if (index != 0) return false;
    info->id = 0;
    info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
    copyName(info->name, isInput ? "Trigger" : "Drums");
    return true;
}

// ---- parameters ----

std::uint32_t PlokPlugin::paramsCount() const {
    return kParamCount;
}

bool PlokPlugin::paramsInfo(std::uint32_t index, clap_param_info_t* info) const {
    if (index >= kParamCount) return false;
    const ParamDesc& desc = kParamDescs[index];
    *info = {};
    info->id = desc.id;
    info->flags = (desc.automatable ? CLAP_PARAM_IS_AUTOMATABLE : 0u) |
                  (desc.stepped ? CLAP_PARAM_IS_STEPPED : 0u) |
                  (desc.enumeration ? CLAP_PARAM_IS_ENUM : 0u);
    info->cookie = nullptr;
    copyName(info->name, desc.name);
    info->min_value = desc.min;
    info->max_value = desc.max;
    info->default_value = desc.defaultValue;
    return true;
}

bool PlokPlugin::paramsValue(clap_id id, double* value) {
    if (id >= kParamCount) return false;
    *value = params_.get(id);
    return true;
}

bool PlokPlugin::paramsValueToText(clap_id id, double value, char* text, std::uint32_t size) {
    return id < kParamCount && Params::valueToText(id, value, text, size);
}

bool PlokPlugin::paramsTextToValue(clap_id id, const char* text, double* value) {
    return id < kParamCount && Params::textToValue(id, text, *value);
}

void PlokPlugin::setParam(std::uint32_t id, double value) {
    if (id >= kParamCount) return;
    const double before = params_.get(id);
    const bool exportRaised = applyParam(params_, id, value);
    const bool changed = params_.get(id) != before;
    if (changed) showChange();
    if (changed && choosesKeys(id) && !keysChanged_.exchange(true)) wakeMainThread();
    if (!exportRaised) return;
    exportRequested_.store(true);
    wakeMainThread();
}

void PlokPlugin::wakeMainThread() {
    host().requestCallback();
    wake_.signal();
}

void PlokPlugin::showChange() {
    if (editorOpen_.load(std::memory_order_relaxed)) wake_.signal();
}

// ---- note names ----

// The names are read afresh at each count, so a host's gets always follow the count it read.
std::uint32_t PlokPlugin::noteNameCount() {
    noteNames_ = keyNames(voiceKeys(params_));
    return static_cast<std::uint32_t>(noteNames_.size());
}

bool PlokPlugin::noteNameGet(std::uint32_t index, clap_note_name_t* name) {
    if (index >= noteNames_.size()) return false;
    copyName(name->name, noteNames_[index].name.c_str());
    name->port = -1;
    name->key = static_cast<std::int16_t>(noteNames_[index].key);
    name->channel = -1;
    return true;
}

// Tells the host only when the keys differ from what it last heard: moving Note R while a
// voicing other than "Custom" plays changes no key.
void PlokPlugin::announceNoteNames() {
    if (!keysChanged_.exchange(false)) return;
    const Keys keys = voiceKeys(params_);
    if (keys == announcedKeys_) return;
    announcedKeys_ = keys;
    host().noteNamesChanged();
}

// ---- state ----

bool PlokPlugin::stateSave(const clap_ostream_t* stream) {
    takePresetSwitch(); // the store may hold a switched preset's values already
    char text[kStateTextCapacity];
    const std::size_t length = writeState(params_, customs_, text, sizeof text, preset_);
    if (length == 0) return false;
    std::size_t written = 0;
    while (written < length) {
        const std::int64_t n = stream->write(stream, text + written, length - written);
        if (n <= 0 || static_cast<std::uint64_t>(n) > length - written) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// A user who edited a state or a preset by hand learns in the host's log which lines did not
// come back as written, and why: what names the text, then "line N: REASON".
void logNotes(const HostProxy& host, const std::string& what, const StateLoad& load) {
    for (const std::string& line : describeNotes(load))
        host.log(CLAP_LOG_WARNING, (what + " " + line).c_str());
}

} // namespace

bool PlokPlugin::stateLoad(const clap_istream_t* stream) {
    char text[kStateReadLimit + 1] = {};
    std::size_t size = 0;
    while (size < kStateReadLimit) {
        const std::int64_t n = stream->read(stream, text + size, kStateReadLimit - size);
        if (n == 0) break;
        // A stream that claims more than it was asked for is as broken as one that fails.
        if (n < 0 || static_cast<std::uint64_t>(n) > kStateReadLimit - size) return false;
        size += static_cast<std::size_t>(n);
    }
    const StateLoad load = loadState(params_, customs_, text, size);
    if (!load.loaded) return false;
    preset_ = load.preset;
    followPresetCategory(programBank_.categoryChanged(preset_));
    logNotes(host(), "state", load);
    player_.setCustoms(customs_);
    showChange();
    // Hosts show parameter values from their own copies: ask them to read the loaded ones.
    host().rescanParams(CLAP_PARAM_RESCAN_VALUES);
    keysChanged_.store(true);
    announceNoteNames();
    return true;
}

// ---- preset load ----

namespace {

// The factory preset a load key "CATEGORY/NAME" names, or null.
const FactoryPreset* factoryPresetOf(const char* loadKey) {
    std::string_view category, name;
    if (!loadKey || !splitPresetKey(loadKey, category, name)) return nullptr;
    for (const FactoryPreset& preset : factoryPresets())
        if (category == preset.category && name == preset.name) return &preset;
    return nullptr;
}

// Reads the preset a host names into preset and key, and what its reader noted into load. The
// empty string on success, else why it cannot be loaded.
std::string readHostPreset(std::uint32_t kind, const char* location, const char* loadKey,
                           Preset& preset, PresetKey& key, StateLoad& load) {
    if (kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) {
        const FactoryPreset* factory = factoryPresetOf(loadKey);
        if (!factory)
            return std::string("no factory preset is named \"") + (loadKey ? loadKey : "") + "\"";
        load = readPreset(factory->text, factory->size, preset);
        if (!load.loaded) return "the factory preset cannot be read";
        makePresetKey(factory->category, std::strlen(factory->category), factory->name,
                      std::strlen(factory->name), key);
        return {};
    }
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE) return "unknown location kind";
    if (!location || !*location) return "no preset file named";
    const files::UserPresetFile file = files::readUserPresetFile(location);
    if (!file.problem.empty()) return "the preset file " + file.path.string() + ": " + file.problem;
    load = readPreset(file.text.data(), file.text.size(), preset);
    if (!load.loaded) return "the preset file " + file.path.string() + " is not a PLOK preset";
    // A file whose names break the name rules still loads; it just names no preset.
    makePresetKey(file.category.data(), file.category.size(), file.name.data(), file.name.size(),
                  key);
    return {};
}

} // namespace

// A failed load changes nothing and tells the host why; a loaded one is told as loaded, with the
// lines of its text that did not load as written in the host's log.
bool PlokPlugin::presetLoadFromLocation(std::uint32_t locationKind, const char* location,
                                        const char* loadKey) {
    const auto preset = std::make_unique<Preset>();
    PresetKey key;
    StateLoad load;
    const std::string problem = readHostPreset(locationKind, location, loadKey, *preset, key, load);
    if (!problem.empty()) {
        const std::string message = "cannot load the preset: " + problem;
        host().log(CLAP_LOG_ERROR, message.c_str());
        host().presetLoadError(locationKind, location, loadKey, 0, message.c_str());
        return false;
    }
    const char* named = locationKind == CLAP_PRESET_DISCOVERY_LOCATION_FILE ? location : loadKey;
    logNotes(host(), "preset \"" + std::string(named ? named : "") + "\"", load);
    applyLoadedPreset(*preset, key);
    host().presetLoaded(locationKind, location, loadKey);
    return true;
}

// As a state load: the player takes the own rudiments at its next block, and the host reads
// the new values and hears that the project changed.
void PlokPlugin::applyLoadedPreset(const Preset& preset, const PresetKey& key) {
    applyPreset(preset, params_, customs_);
    preset_ = key;
    followPresetCategory(programBank_.categoryChanged(preset_));
    player_.setCustoms(customs_);
    showChange();
    host().rescanParams(CLAP_PARAM_RESCAN_VALUES);
    host().markDirty();
    keysChanged_.store(true);
    announceNoteNames();
}

// ---- program changes ----

// Program changes choose among the presets of the loaded preset's category. The user folder is
// read for them only when readFolder says so (at activate, and when a host's load changes the
// category, as the files may have changed since), never for a preset the editor loads: the
// editor's catalog hands over each list it scans. A bank that cannot be read leaves the last one
// in place.
void PlokPlugin::followPresetCategory(bool readFolder) {
    try {
        if (!programBank_.follow(preset_, readFolder)) return;
    } catch (const std::exception& e) {
        const std::string message =
            "cannot read the presets for program changes: " + std::string(e.what());
        host().log(CLAP_LOG_ERROR, message.c_str());
        return;
    }
    player_.setBank({++bankGeneration_, programBank_.entries()});
}

void PlokPlugin::takePresetList(std::shared_ptr<const std::vector<files::PresetListing>> list) {
    programBank_.takeList(std::move(list));
    followPresetCategory(false);
}

// The lines of a listed preset's text that did not load as written, in the host's log.
void PlokPlugin::logPresetNotes(const PresetKey& key) const {
    for (const std::string& note : programBank_.notesOf(key))
        host().log(
            CLAP_LOG_WARNING,
            ("preset \"" + std::string(key.category) + "/" + key.name + "\" " + note).c_str());
}

// The main thread's side of a switch the player made: the preset it names is the loaded one
// (for the state, the editor and the next bank), with its own rudiments. A switch from a bank
// replaced since is left alone: whatever replaced the bank loaded a preset of its own.
void PlokPlugin::takePresetSwitch() {
    const std::uint64_t switched = presetSwitched_.exchange(0);
    const std::uint64_t index = switched & 0xFF;
    const std::vector<BankEntry>& bank = programBank_.entries();
    if (switched == 0 || switched >> 8 != bankGeneration_ || index >= bank.size()) return;
    preset_ = bank[index].key;
    customs_ = bank[index].customs;
    player_.setCustoms(customs_);
    logPresetNotes(preset_);
    host().markDirty();
    announceNoteNames();
}

// ---- export and editor messages ----

void PlokPlugin::onMainThread() {
    serveExport();
    takePresetSwitch();
    announceNoteNames();
}

void PlokPlugin::onTimer(clap_id timerId) {
    if (exportTimer_ != CLAP_INVALID_ID && timerId == exportTimer_)
        onMainThread();
    else if (editor_)
        editor_->onTimer(timerId);
}

// The wake descriptor serves what request_callback asks for, and lets the editor show what
// changed; the editor's own descriptors go to it.
void PlokPlugin::onPosixFd(int fd, clap_posix_fd_flags_t flags) {
    if (wakeWatched_ && fd == wake_.fd()) {
        wake_.take();
        onMainThread();
        if (editor_) editor_->showChanges();
    } else if (editor_)
        editor_->onFd(fd, flags);
}

// The parameter returns to 0 as soon as the export has run, whatever its outcome, so the value
// the host reads and a saved state agree; the next flush or block tells the host. A failure goes
// to the host's log, and the open editor shows the outcome either way.
void PlokPlugin::serveExport() {
    if (!exportRequested_.exchange(false)) return;
    ExportOutcome outcome;
    try {
        outcome = exportMidi();
    } catch (const std::bad_alloc&) {
        host().log(CLAP_LOG_ERROR, "the MIDI export failed: out of memory");
        outcome.reason = "Not enough memory for the MIDI file.";
    } catch (const std::exception& e) {
        char message[512]; // a message that allocates could fail again
        std::snprintf(message, sizeof message, "the MIDI export failed: %s", e.what());
        host().log(CLAP_LOG_ERROR, message);
        outcome.reason = "The MIDI file could not be made.";
    } catch (...) {
        host().log(CLAP_LOG_ERROR, "the MIDI export failed");
        outcome.reason = "The MIDI file could not be made.";
    }
    setParam(kParamExportMidi, 0.0);
    exportDone_.store(true);
    host().requestParamsFlush();
    if (editor_) showExportOutcome(outcome);
}

// Tells the editor; a message it cannot take (memory) is dropped, the export itself is done.
void PlokPlugin::showExportOutcome(const ExportOutcome& outcome) {
    try {
        editor_->showExport(outcome);
    } catch (const std::exception&) {
        host().log(CLAP_LOG_WARNING, "the editor could not show the MIDI export's outcome");
    }
}

ExportOutcome PlokPlugin::exportMidi() {
    const double bpm = player_.view().tempo.load(std::memory_order_relaxed); // the last block's
    const ExportedFile file = renderExport(params_, customs_, bpm, unchangedPresetName());
    const std::filesystem::path folder = files::exportFolder();
    ExportOutcome outcome{false, file.name, folder.string(), {}};
    std::string why;
    outcome.written = files::writeExportFile(file.name, file.bytes, &why);
    if (outcome.written) return outcome;
    const std::string message =
        "cannot write the MIDI export \"" + (folder / file.name).string() + "\": " + why;
    host().log(CLAP_LOG_ERROR, message.c_str());
    outcome.reason = "The export folder cannot be written: " + why + ".";
    return outcome;
}

// Against the list program changes read from, which every load of a preset brings up to date
// (and the editor's scans while it is open), so an export reads no folder. The name is a
// courtesy: without a list the export goes unnamed, never unwritten.
std::string PlokPlugin::unchangedPresetName() const {
    const std::vector<files::PresetListing>* list = programBank_.list();
    if (!list) return {};
    return files::unchangedPresetName(*list, preset_, params_, customs_);
}

void PlokPlugin::setCustom(std::uint32_t param, const CustomRudiment& custom) {
    if (param != kParamRudimentA && param != kParamRudimentB) return;
    customOf(customs_, param) = custom;
    player_.setCustoms(customs_);
    host().markDirty();
}

void PlokPlugin::handleGuiEvent(const GuiEvent& event) {
    if (event.id >= kParamCount) return;
    if (event.kind == GuiEvent::kValue) setParam(event.id, event.value);
    guiQueue_.push(event); // a full queue drops the message; the value is stored all the same
    host().requestParamsFlush();
}

} // namespace plok
