#include "engine/custom.h"
#include "engine/factory_presets.h"
#include "engine/params.h"
#include "engine/preset.h"
#include "engine/preset_name.h"
#include "engine/render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace plok {
namespace {

TEST(FactoryPresets, AreABankInBrowserOrder) {
    const auto categories = factoryCategories();
    const auto presets = factoryPresets();
    EXPECT_GE(categories.size(), 8u);
    EXPECT_GE(presets.size(), 48u);
    std::size_t category = 0;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const FactoryPreset& p = presets[i];
        while (category < categories.size() && std::strcmp(categories[category], p.category) != 0)
            ++category;
        ASSERT_LT(category, categories.size()) << p.category << " is out of order or unknown";
        if (i > 0 && std::strcmp(presets[i - 1].category, p.category) == 0) {
            EXPECT_LT(std::strcmp(presets[i - 1].name, p.name), 0) << "names sorted: " << p.name;
        }
        EXPECT_EQ(presetNameError(p.name, std::strlen(p.name)), nullptr) << p.name;
        EXPECT_EQ(presetNameError(p.category, std::strlen(p.category)), nullptr) << p.category;
        EXPECT_EQ(std::strlen(p.text), p.size);
    }
    for (const char* name : categories) {
        bool used = false;
        for (const FactoryPreset& p : presets)
            used = used || std::strcmp(p.category, name) == 0;
        EXPECT_TRUE(used) << name << " holds no preset";
    }
}

// Every value a factory preset's text gives is one the apply rule keeps as it is, every line is
// taken, and every preset says what it plays.
TEST(FactoryPresets, ReadWholeWithEveryValueInRange) {
    for (const FactoryPreset& p : factoryPresets()) {
        SCOPED_TRACE(std::string(p.category) + "/" + p.name);
        const auto preset = std::make_unique<Preset>();
        const StateLoad load = readPreset(p.text, p.size, *preset);
        ASSERT_TRUE(load.loaded);
        EXPECT_EQ(load.noteCount, 0) << describeNotes(load).front();
        EXPECT_GT(std::strlen(preset->about), 0u);
        std::istringstream lines(p.text);
        std::string line;
        std::set<std::uint32_t> given;
        while (std::getline(lines, line)) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(line.c_str(), &end, 10);
            if (end == line.c_str() || id >= kParamCount) continue;
            given.insert(static_cast<std::uint32_t>(id));
            EXPECT_EQ(std::strtod(end, nullptr), preset->values[id]) << kParamDescs[id].name;
        }
        EXPECT_EQ(given.size(), kParamCount) << "every parameter is written out";
    }
}

std::string notesOverFourLoops(const Preset& preset) {
    Params params;
    const auto customs = std::make_unique<CustomRudiments>();
    applyPreset(preset, params, *customs);
    Timing timing;
    Keys keys;
    fillTimingAndKeys(params, 120.0, timing, keys);
    std::ostringstream out;
    out.precision(17);
    for (const NoteEvent& note : render(withCustoms(params.settings(), *customs), timing, keys, 4))
        out << note.beat << ' ' << note.note << ' ' << note.velocity << '\n';
    return out.str();
}

TEST(FactoryPresets, NoTwoPlayTheSameNotes) {
    std::map<std::string, std::string> byNotes;
    for (const FactoryPreset& p : factoryPresets()) {
        const auto preset = std::make_unique<Preset>();
        ASSERT_TRUE(readPreset(p.text, p.size, *preset).loaded);
        const std::string notes = notesOverFourLoops(*preset);
        const std::string name = std::string(p.category) + "/" + p.name;
        EXPECT_FALSE(notes.empty()) << name << " plays nothing";
        const auto [it, added] = byNotes.emplace(notes, name);
        EXPECT_TRUE(added) << name << " plays the notes of " << it->second;
    }
}

} // namespace
} // namespace plok
