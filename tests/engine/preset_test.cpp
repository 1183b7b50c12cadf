#include "engine/custom.h"
#include "engine/params.h"
#include "engine/preset.h"
#include "engine/preset_name.h"
#include "engine/state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace plok {
namespace {

TEST(PresetName, RefusesWithTheReason) {
    const struct {
        std::string name;
        const char* reason; // null: a valid name
    } cases[] = {
        {"Brush Waltz", nullptr},
        {"Afro-Cuban and Latin", nullptr},
        {"Doublé (Basel) · 2", nullptr},
        {".hidden but named", nullptr},
        {std::string(64, 'x'), nullptr},
        {"", "the name is empty"},
        {std::string(65, 'x'), "the name is longer than 64 bytes"},
        {"caf\xE9", "the name is not UTF-8"},
        {"\xC0\xAF", "the name is not UTF-8"},      // an overlong "/"
        {"\xED\xA0\x80", "the name is not UTF-8"},  // a surrogate
        {"x\xF0\x9F\x98", "the name is not UTF-8"}, // cut short
        {"Jazz/Waltz", "the name holds a /"},
        {"Back\\slash", "the name holds a \\, which other file systems refuse"},
        {"Take 2: faster", "the name holds a :, which other file systems refuse"},
        {"Star*", "the name holds a *, which other file systems refuse"},
        {"Why?", "the name holds a ?, which other file systems refuse"},
        {"The \"Hit\"", "the name holds a \", which other file systems refuse"},
        {"<Less", "the name holds a <, which other file systems refuse"},
        {"More>", "the name holds a >, which other file systems refuse"},
        {"Pipe|Line", "the name holds a |, which other file systems refuse"},
        {"Caf\xC3\xA9", nullptr},
        {"Bai\xC3\xA3o", nullptr},
        {std::string(62, 'x') + "\xC3\xA9", nullptr},                            // 64 bytes
        {std::string(63, 'x') + "\xC3\xA9", "the name is longer than 64 bytes"}, // 65
        {"tab\there", "the name holds a control character"},
        {"line\nfeed", "the name holds a control character"},
        {"del\x7F", "the name holds a control character"},
        {"c1\xC2\x85", "the name holds a control character"},
        {std::string("nul\0x", 5), "the name holds a control character"},
        {".", "the name is only dots"},
        {"..", "the name is only dots"},
        {"....", "the name is only dots"},
    };
    for (const auto& c : cases) {
        const char* reason = presetNameError(c.name.data(), c.name.size());
        if (!c.reason)
            EXPECT_EQ(reason, nullptr) << c.name;
        else
            EXPECT_STREQ(reason, c.reason) << c.name;
    }
}

TEST(PresetState, TheLoadedPresetRoundTrips) {
    Params params;
    CustomRudiments customs;
    PresetKey key;
    ASSERT_TRUE(makePresetKey("Jazz", 4, "Brush Waltz", 11, key));
    char text[kStateTextCapacity];
    const std::size_t length = writeState(params, customs, text, sizeof text, key);
    const std::string saved(text, length);
    EXPECT_NE(saved.find("\npreset Jazz/Brush Waltz\n"), std::string::npos) << saved;

    const StateLoad load = loadState(params, customs, text, length);
    ASSERT_TRUE(load.loaded);
    EXPECT_STREQ(load.preset.category, "Jazz");
    EXPECT_STREQ(load.preset.name, "Brush Waltz");

    // No preset: no line, and a load says none.
    const std::size_t plain = writeState(params, customs, text, sizeof text);
    EXPECT_EQ(std::string(text, plain).find("preset"), std::string::npos);
    EXPECT_EQ(loadState(params, customs, text, plain).preset.name[0], '\0');
}

TEST(PresetState, ReadsOnlyValidPresetLines) {
    const struct {
        const char* line;
        const char* category; // "" when the line is skipped
        const char* name;
    } cases[] = {
        {"preset Jazz/Brush Waltz", "Jazz", "Brush Waltz"},
        {"preset Jazz/Brush Waltz\r", "Jazz", "Brush Waltz"},
        {"preset Jazz/Brush/Waltz", "", ""},
        {"preset Jazz", "", ""},
        {"preset /Waltz", "", ""},
        {"preset Jazz/", "", ""},
        {"preset ../x", "", ""},
        {"preset Jazz/\xFF", "", ""},
        {"presetJazz/Waltz", "", ""},
    };
    for (const auto& c : cases) {
        Params params;
        CustomRudiments customs;
        const std::string text = std::string("plok v1\n0 3\n") + c.line + "\n2 1\n";
        const StateLoad load = loadState(params, customs, text.data(), text.size());
        ASSERT_TRUE(load.loaded) << c.line;
        EXPECT_STREQ(load.preset.category, c.category) << c.line;
        EXPECT_STREQ(load.preset.name, c.name) << c.line;
        EXPECT_EQ(params.get(kParamRudimentA), 3) << "the line is skipped by the parameters";
        EXPECT_EQ(params.get(kParamBlend), 1);
    }
}

TEST(PresetState, TheLongestStateWithAPresetFits) {
    Params params;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        applyParam(params, id, -1.2345678901234567e-300);
    auto customs = std::make_unique<CustomRudiments>();
    ParseError error;
    std::string text;
    for (std::size_t i = 0; i < kCustomTextMax / 2; ++i)
        text += "R ";
    ASSERT_TRUE(makeCustom(text.substr(0, kCustomTextMax - 1).c_str(), 64, customs->a, error));
    customs->b = customs->a;
    PresetKey key;
    const std::string name(kPresetNameMax, 'n');
    ASSERT_TRUE(makePresetKey(name.data(), name.size(), name.data(), name.size(), key));
    char buffer[kStateTextCapacity];
    EXPECT_GT(writeState(params, *customs, buffer, sizeof buffer, key), 0u);
    const std::string about(kPresetAboutMax, 'a');
    char presetText[kPresetTextCapacity];
    EXPECT_GT(writePreset(params, *customs, about.c_str(), presetText, sizeof presetText), 0u);
}

// A preset store that differs from every default, so that each kept or taken value shows.
void setEveryValue(Params& params, double fraction) {
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        const ParamDesc& d = kParamDescs[id];
        applyParam(params, id, d.min + (d.max - d.min) * fraction);
    }
}

TEST(Preset, LoadingKeepsTheSetUpAndTakesTheRest) {
    Params saved;
    setEveryValue(saved, 0.37);
    auto customs = std::make_unique<CustomRudiments>();
    ParseError error;
    ASSERT_TRUE(makeCustom(">R L K L", 4, customs->b, error));
    char text[kPresetTextCapacity];
    const std::size_t length =
        writePreset(saved, *customs, "Four on the floor, with a flam", text, sizeof text);
    ASSERT_GT(length, 0u);

    auto preset = std::make_unique<Preset>();
    ASSERT_TRUE(readPreset(text, length, *preset).loaded);
    EXPECT_STREQ(preset->about, "Four on the floor, with a flam");

    Params user;
    setEveryValue(user, 0.81);
    auto userCustoms = std::make_unique<CustomRudiments>();
    ASSERT_TRUE(makeCustom("R R", 2, userCustoms->a, error));
    applyPreset(*preset, user, *userCustoms);
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        Params expected;
        setEveryValue(expected, isSetupParam(id) ? 0.81 : 0.37);
        if (id == kParamExportMidi) expected.values[id] = user.get(id);
        EXPECT_EQ(user.get(id), expected.get(id)) << kParamDescs[id].name;
    }
    EXPECT_FALSE(userCustoms->a.active) << "card A had no own rudiment in the preset";
    ASSERT_TRUE(userCustoms->b.active);
    EXPECT_STREQ(userCustoms->b.text, ">R L K L");
}

TEST(Preset, AMissingParameterTakesItsDefault) {
    auto preset = std::make_unique<Preset>();
    const std::string text = "plok v1\n2 4\nabout Morph only\n";
    ASSERT_TRUE(readPreset(text.data(), text.size(), *preset).loaded);
    Params user;
    setEveryValue(user, 0.5);
    auto customs = std::make_unique<CustomRudiments>();
    applyPreset(*preset, user, *customs);
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        double expected = id == kParamBlend ? 4 : kParamDescs[id].defaultValue;
        if (isSetupParam(id)) {
            Params kept;
            setEveryValue(kept, 0.5);
            expected = kept.get(id);
        }
        EXPECT_EQ(user.get(id), expected) << kParamDescs[id].name;
    }
}

TEST(Preset, ReadsTheAbout) {
    const std::string longAbout = std::string(199, 'a') + "é and more";
    const struct {
        std::string lines;
        std::string about;
    } cases[] = {
        {"", ""},
        {"about A waltz\n", "A waltz"},
        {"about A waltz\r\n", "A waltz"},
        {"about first\nabout second\n", "first"},
        {"about tab\there\n", "tab here"},
        {"abouts no\n", ""},
        {"about " + longAbout + "\n", std::string(199, 'a')}, // not cut inside the é
        {"about " + std::string(250, 'b'), std::string(200, 'b')},
    };
    for (const auto& c : cases) {
        auto preset = std::make_unique<Preset>();
        const std::string text = "plok v1\n0 2\n" + c.lines;
        ASSERT_TRUE(readPreset(text.data(), text.size(), *preset).loaded);
        EXPECT_EQ(preset->about, c.about) << c.lines;
    }
    auto preset = std::make_unique<Preset>();
    preset->values[0] = 42;
    const std::string notPreset = "PLOK v1\n0 2\n";
    EXPECT_FALSE(readPreset(notPreset.data(), notPreset.size(), *preset).loaded);
    EXPECT_EQ(preset->values[0], 42) << "a text that is not a preset changes nothing";
}

TEST(Preset, WritingRefusesABadAbout) {
    Params params;
    CustomRudiments customs;
    char text[kPresetTextCapacity];
    EXPECT_EQ(writePreset(params, customs, std::string(201, 'a').c_str(), text, sizeof text), 0u);
    EXPECT_EQ(writePreset(params, customs, "two\nlines", text, sizeof text), 0u);
    EXPECT_GT(writePreset(params, customs, std::string(200, 'a').c_str(), text, sizeof text), 0u);
    char small[64];
    EXPECT_EQ(writePreset(params, customs, "", small, sizeof small), 0u);
    const std::size_t length = writePreset(params, customs, "", text, sizeof text);
    EXPECT_EQ(std::string(text, length).find("about"), std::string::npos);
}

} // namespace
} // namespace plok
