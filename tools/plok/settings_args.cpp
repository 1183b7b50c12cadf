#include "plok/settings_args.h"

#include "engine/notation.h"
#include "engine/preset.h"
#include "engine/state.h"
#include "files/preset_list.h"
#include "files/user_files.h"
#include "files/user_presets.h"
#include "plok/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace plok::cli {
namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameNameIgnoringCase(const char* a, const std::string& b) {
    if (std::strlen(a) != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// A parameter by its name in any case, or by its id.
bool findParam(const std::string& name, std::uint32_t& id) {
    for (const ParamDesc& desc : kParamDescs)
        if (sameNameIgnoringCase(desc.name, name)) {
            id = desc.id;
            return true;
        }
    std::int64_t number = 0;
    if (!readInteger(name.c_str(), number) || number < 0 || number >= kParamCount) return false;
    id = static_cast<std::uint32_t>(number);
    return true;
}

bool applySet(const std::string& assignment, Params& params, std::string& error) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        error = "--set needs NAME=VALUE, got " + quoted(assignment);
        return false;
    }
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    std::uint32_t id = 0;
    if (!findParam(name, id)) {
        error = "unknown parameter " + quoted(name);
        return false;
    }
    double plain = 0;
    if (!Params::textToValue(id, value.c_str(), plain)) {
        error = "cannot read " + quoted(value) + " as a value of " + kParamDescs[id].name;
        return false;
    }
    applyParam(params, id, plain); // the tool never exports, whatever "Export MIDI" is set to
    return true;
}

// Reads the file as the plug-in reads a host's state stream: at most the bytes the loader looks
// at.
bool applyStateFile(const char* path, SettingsArgs& args, std::string& error) {
    std::string text, reason;
    if (!files::readFileStart(path, kStateReadLimit, text, reason)) {
        error = "cannot read state file " + quoted(path) + ": " + reason;
        return false;
    }
    const StateLoad load = loadState(args.params, args.customs, text.data(), text.size());
    if (!load.loaded) {
        error = quoted(path) + " is not a PLOK state (it must start with the line \"plok v1\")";
        return false;
    }
    args.preset = load.preset;
    for (const std::string& line : describeNotes(load))
        args.warnings.push_back(quoted(path) + " " + line);
    return true;
}

// A factory or user preset by "CATEGORY/NAME", applied as loading it in the plug-in does: the
// set-up parameters keep their values.
bool applyPresetOption(const std::string& key, SettingsArgs& args, std::string& error) {
    const std::vector<files::UserPresetFile> user =
        files::scanUserPresets(files::userPresetFolder());
    const std::vector<files::PresetListing> list = files::listPresets(user);
    const files::PresetListing* found = files::findPreset(list, key);
    if (!found) {
        error = files::whyNoPreset(user, key);
        return false;
    }
    const auto preset = std::make_unique<Preset>();
    const StateLoad load = readPreset(found->text.data(), found->text.size(), *preset);
    for (const std::string& line : describeNotes(load))
        args.warnings.push_back(quoted(found->file.string()) + " " + line);
    applyPreset(*preset, args.params, args.customs);
    makePresetKey(found->category.data(), found->category.size(), found->name.data(),
                  found->name.size(), args.preset);
    return true;
}

bool readText(const char* option, const char* notation, std::int32_t perBeat,
              CustomRudiment& custom, std::string& error) {
    ParseError parseError;
    if (makeCustom(notation, perBeat, custom, parseError)) return true;
    error = std::string(option) + ": error at " + std::to_string(parseError.offset) + ": " +
            parseError.message;
    return false;
}

bool readPerBeat(const char* option, const char* value, std::int32_t& perBeat,
                 CustomRudiment& custom, std::string& error) {
    std::int64_t number = 0;
    if (!readInteger(value, number) || number < 1 || number > kMaxPerBeat) {
        error = std::string(option) + " needs a whole number of steps per beat from 1 to " +
                std::to_string(kMaxPerBeat) + ", got " + quoted(value);
        return false;
    }
    perBeat = static_cast<std::int32_t>(number);
    custom.pattern.perBeat = perBeat;
    return true;
}

} // namespace

bool readSettingsArgs(int argc, char** argv, SettingsArgs& out, std::vector<char*>& rest,
                      std::string& error) {
    bool perBeatGivenA = false, perBeatGivenB = false;
    for (int i = 0; i < argc; ++i) {
        const std::string option = argv[i];
        bool isSetting = false;
        for (const char* known : kSettingsOptions)
            isSetting = isSetting || option == known;
        if (!isSetting) {
            rest.push_back(argv[i]);
            continue;
        }
        if (i + 1 == argc) {
            error = option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (option == "--set") ok = applySet(value, out.params, error);
        CustomRudiments& c = out.customs;
        if (option == "--state") ok = applyStateFile(value, out, error);
        if (option == "--preset") ok = applyPresetOption(value, out, error);
        if (option == "--text-a") ok = readText("--text-a", value, out.perBeatA, c.a, error);
        if (option == "--text-b") ok = readText("--text-b", value, out.perBeatB, c.b, error);
        if (option == "--per-beat-a")
            ok = perBeatGivenA = readPerBeat("--per-beat-a", value, out.perBeatA, c.a, error);
        if (option == "--per-beat-b")
            ok = perBeatGivenB = readPerBeat("--per-beat-b", value, out.perBeatB, c.b, error);
        if (!ok) return false;
    }
    // Steps per beat belong to an own rudiment: on a card that plays its library rudiment they
    // would change nothing, which a user would not notice.
    if (perBeatGivenA && !out.customs.a.active)
        error = "--per-beat-a sets the steps per beat of card A's own rudiment, and card A has "
                "none: give --text-a NOTATION (or a --state that holds one)";
    if (perBeatGivenB && !out.customs.b.active)
        error = "--per-beat-b sets the steps per beat of card B's own rudiment, and card B has "
                "none: give --text-b NOTATION (or a --state that holds one)";
    return error.empty();
}

bool readCommandSettings(const char* command, int argc, char** argv, SettingsArgs& out,
                         std::vector<char*>& rest) {
    std::string error;
    const bool read = readSettingsArgs(argc, argv, out, rest, error);
    for (const std::string& warning : out.warnings)
        std::fprintf(stderr, "plok %s: warning: %s\n", command, warning.c_str());
    if (read) return true;
    std::fprintf(stderr, "plok %s: %s\n", command, error.c_str());
    return false;
}

} // namespace plok::cli
