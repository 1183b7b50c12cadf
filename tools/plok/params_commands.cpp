#include "engine/params.h"
#include "engine/state.h"
#include "plok/commands.h"
#include "plok/number_text.h"
#include "plok/settings_args.h"

#include <cstdio>
#include <string>
#include <vector>

namespace plok::cli {
namespace {

// Reads the SETTINGS of command, which takes no other argument. False after reporting an error.
bool readOnlySettings(const char* command, int argc, char** argv, SettingsArgs& args) {
    std::vector<char*> rest;
    if (!readCommandSettings(command, argc, argv, args, rest)) return false;
    if (!rest.empty()) {
        unexpectedArgument(command, rest[0]);
        return false;
    }
    return true;
}

} // namespace

// plok params [SETTINGS]: one parameter a line, tab-separated: id, name, range, default, value
// and the value's display text.
int paramsCommand(int argc, char** argv) {
    SettingsArgs args;
    if (!readOnlySettings("params", argc, argv, args)) return kUsageError;
    for (const ParamDesc& desc : kParamDescs) {
        const double value = args.params.get(desc.id);
        char shown[256] = "";
        Params::valueToText(desc.id, value, shown, sizeof shown);
        std::printf("%u\t%s\t%s..%s\t%s\t%s\t%s\n", desc.id, desc.name,
                    numberText(desc.min).c_str(), numberText(desc.max).c_str(),
                    numberText(desc.defaultValue).c_str(), numberText(value).c_str(), shown);
    }
    return 0;
}

// plok state [SETTINGS]: the saved-state text the plug-in would give its host.
int stateCommand(int argc, char** argv) {
    SettingsArgs args;
    if (!readOnlySettings("state", argc, argv, args)) return kUsageError;
    char text[kStateTextCapacity];
    const std::size_t length =
        writeState(args.params, args.customs, text, sizeof text, args.preset);
    std::fwrite(text, 1, length, stdout);
    return 0;
}

} // namespace plok::cli
