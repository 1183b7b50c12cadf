// The factory presets through the built plok.clap: each one, applied over a user's set-up as a
// preset load does and handed to the plug-in as a host hands it a state, plays every value the
// preset holds, unclamped, and leaves the set-up as the user had it.
#include "engine/custom.h"
#include "engine/factory_presets.h"
#include "engine/preset.h"
#include "engine/state.h"
#include "plugin_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace plok::test {
namespace {

// The values the preset's text gives, as written, by id.
std::map<std::uint32_t, double> writtenValues(const FactoryPreset& preset) {
    std::map<std::uint32_t, double> values;
    std::istringstream lines(preset.text);
    std::string line;
    while (std::getline(lines, line)) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(line.c_str(), &end, 10);
        if (end != line.c_str() && id < kParamCount)
            values[static_cast<std::uint32_t>(id)] = std::strtod(end, nullptr);
    }
    return values;
}

TEST(FactoryPresets, LoadThroughThePluginKeepingTheSetUp) {
    const struct {
        std::uint32_t id;
        double value;
    } setUp[] = {
        {kParamTrigger, 1}, {kParamChannel, 3}, {kParamExportLoops, 9}, {kParamRollStyles, 5}};
    for (const FactoryPreset& factory : factoryPresets()) {
        SCOPED_TRACE(std::string(factory.category) + "/" + factory.name);
        Session s;
        for (const auto& [id, value] : setUp)
            s.set(id, value);
        std::string saved;
        ASSERT_TRUE(s.plugin->saveState(saved));

        Params params;
        const auto customs = std::make_unique<CustomRudiments>();
        ASSERT_TRUE(loadState(params, *customs, saved.data(), saved.size()).loaded);
        const auto preset = std::make_unique<Preset>();
        ASSERT_TRUE(readPreset(factory.text, factory.size, *preset).loaded);
        applyPreset(*preset, params, *customs);
        char text[kStateTextCapacity];
        const std::size_t length = writeState(params, *customs, text, sizeof text);
        ASSERT_TRUE(s.plugin->loadState(std::string(text, length)));

        const std::map<std::uint32_t, double> written = writtenValues(factory);
        ASSERT_EQ(written.size(), kParamCount);
        for (const auto& [id, value] : setUp)
            EXPECT_EQ(s.value(id), value) << kParamDescs[id].name << " is the user's";
        EXPECT_EQ(s.value(kParamExportMidi), 0);
        for (const auto& [id, value] : written)
            if (!isSetupParam(id)) {
                EXPECT_EQ(s.value(id), value) << kParamDescs[id].name;
            }
    }
}

} // namespace
} // namespace plok::test
