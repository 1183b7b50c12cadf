// The parameters as a host sees them: info and flags per row, defaults, texts, and the
// equivalence of the flush and process paths.
#include "plugin_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace plok::test {
namespace {

constexpr std::uint32_t kAuto = CLAP_PARAM_IS_AUTOMATABLE;
constexpr std::uint32_t kStep = CLAP_PARAM_IS_STEPPED;
constexpr std::uint32_t kEnum = CLAP_PARAM_IS_ENUM;

TEST(Params, InfoOfEveryRow) {
    struct Row {
        const char* name;
        double min, max, def;
        std::uint32_t flags;
    };
    const Row rows[kParamCount] = {
        {"Rudiment A", 0, 118, 15, kAuto | kStep | kEnum},
        {"Rudiment B", 0, 118, 21, kAuto | kStep | kEnum},
        {"Blend", 0, 8, 5, kAuto | kStep | kEnum},
        {"Amount", 0, 1, 0.5, kAuto},
        {"Seed", 1, 999, 1, kAuto | kStep},
        {"Evolve", 0, 1, 0, kAuto | kStep},
        {"Mutate", 0, 1, 0, kAuto},
        {"Phase", 0, 63, 0, kAuto | kStep},
        {"Drift", 0, 32, 0, kAuto | kStep},
        {"Grid", 0, 8, 0, kAuto | kStep},
        {"Rate", 0, 2, 1, kAuto | kStep},
        {"Rotate", 0, 63, 0, kAuto | kStep},
        {"Reverse", 0, 1, 0, kAuto | kStep},
        {"Invert", 0, 1, 0, kAuto | kStep},
        {"Swing", 0, 0.5, 0, kAuto},
        {"Trigger", 0, 1, 0, kAuto | kStep | kEnum},
        {"Voicing", 0, 16, 0, kAuto | kStep | kEnum},
        {"Note R", 0, 127, 38, kAuto | kStep},
        {"Note L", 0, 127, 38, kAuto | kStep},
        {"Kick note", -1, 127, 36, kAuto | kStep},
        {"Call note", -1, 127, 78, kAuto | kStep},
        {"Channel", 1, 16, 10, kAuto | kStep},
        {"Accent vel", 1, 127, 120, kAuto | kStep},
        {"Tap vel", 1, 127, 84, kAuto | kStep},
        {"Ghost vel", 1, 127, 36, kAuto | kStep},
        {"Grace vel", 1, 127, 52, kAuto | kStep},
        {"Grace gap", 5, 80, 22, kAuto},
        {"Buzz bounces", 2, 12, 6, kAuto | kStep},
        {"Gate", 5, 500, 40, kAuto},
        {"Human vel", 0, 30, 0, kAuto},
        {"Human time", 0, 20, 0, kAuto},
        {"Export MIDI", 0, 1, 0, kAuto | kStep},
        {"Export loops", 1, 64, 4, kAuto | kStep},
        {"Roll styles", 0, 2047, 2047, kStep},
    };
    Session s;
    const auto* params = s.plugin->params();
    const clap_plugin_t* p = s.plugin->plugin();
    ASSERT_EQ(params->count(p), kParamCount);
    for (std::uint32_t i = 0; i < kParamCount; ++i) {
        clap_param_info_t info;
        std::memset(&info, 0x7f, sizeof info);
        ASSERT_TRUE(params->get_info(p, i, &info));
        EXPECT_EQ(info.id, i);
        EXPECT_STREQ(info.name, rows[i].name);
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.cookie, nullptr);
        EXPECT_EQ(info.flags, rows[i].flags) << rows[i].name;
        EXPECT_EQ(info.min_value, rows[i].min);
        EXPECT_EQ(info.max_value, rows[i].max);
        EXPECT_EQ(info.default_value, rows[i].def);
        EXPECT_EQ(s.value(i), rows[i].def) << "default after creation of " << rows[i].name;
    }
    clap_param_info_t info{};
    EXPECT_FALSE(params->get_info(p, kParamCount, &info));
    double value = 0;
    EXPECT_FALSE(params->get_value(p, kParamCount, &value));
    char text[64];
    EXPECT_FALSE(params->value_to_text(p, kParamCount, 0, text, sizeof text));
    EXPECT_FALSE(params->text_to_value(p, kParamCount, "1", &value));
}

// value -> text -> value -> text gives the same text, as hosts and validators check: for every
// parameter at its minimum, maximum and default, every value of a stepped row, and random values
// anywhere in the range.
TEST(Params, ValueTextRoundTripIsStable) {
    Session s;
    const auto* params = s.plugin->params();
    const clap_plugin_t* p = s.plugin->plugin();
    std::mt19937_64 random(9);
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(p, id, &info));
        std::vector<double> values = {info.min_value, info.max_value, info.default_value};
        if (info.flags & CLAP_PARAM_IS_STEPPED)
            for (double v = info.min_value + 1; v < info.max_value; ++v)
                values.push_back(v);
        std::uniform_real_distribution<double> anywhere(info.min_value, info.max_value);
        for (int n = 0; n < 200; ++n)
            values.push_back(anywhere(random));
        for (const double v : values) {
            char first[256], second[256];
            ASSERT_TRUE(params->value_to_text(p, id, v, first, sizeof first)) << id << " " << v;
            double back = 0;
            ASSERT_TRUE(params->text_to_value(p, id, first, &back)) << first;
            ASSERT_TRUE(params->value_to_text(p, id, back, second, sizeof second));
            EXPECT_STREQ(first, second) << info.name << " at " << v;
        }
    }
}

TEST(Params, EventsOfAnotherSpaceChangeNothing) {
    Session s;
    s.activate();
    InputEvents in;
    addParam(in, kParamSeed, 500, 1);
    addParam(in, kParamSwing, 0.3, 0x7fff);
    s.block(64, nullptr, in);
    OutputEvents out;
    s.plugin->flush(in, out);
    EXPECT_EQ(s.value(kParamSeed), 1);
    EXPECT_EQ(s.value(kParamSwing), 0);
}

// The same events applied through the flush of an inactive instance and through process of
// an active one leave the same values, clamps and rounding included.
TEST(Params, FlushAndProcessApplyTheSameRule) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    InputEvents in;
    const struct {
        clap_id id;
        double value;
    } changes[] = {{kParamRudimentA, 1.4},
                   {kParamRudimentB, 130},
                   {kParamKickNote, -3},
                   {kParamSwing, 0.26},
                   {kParamAmount, 0.9},
                   {kParamSeed, 998.5},
                   {kParamGate, 37.5},
                   {kParamPhase, nan},
                   {kParamRotate, inf},
                   {kParamGrid, -inf},
                   {kParamExportLoops, 7},
                   {kParamSwing, 0.9},
                   {1000, 1},
                   {kParamCount, 3}};
    for (const auto& c : changes)
        addParam(in, c.id, c.value);
    Session flushed, processed;
    OutputEvents out;
    flushed.plugin->flush(in, out);
    processed.activate();
    processed.block(32, nullptr, in);
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        EXPECT_EQ(flushed.value(id), processed.value(id)) << id;
        EXPECT_TRUE(std::isfinite(flushed.value(id))) << id;
    }
    EXPECT_EQ(flushed.value(kParamRudimentA), 1);
    EXPECT_EQ(flushed.value(kParamRudimentB), 118);
    EXPECT_EQ(flushed.value(kParamKickNote), -1);
    EXPECT_EQ(flushed.value(kParamSwing), 0.5);
    EXPECT_EQ(flushed.value(kParamSeed), 999);
    EXPECT_EQ(flushed.value(kParamGate), 37.5);
    EXPECT_EQ(flushed.value(kParamRotate), 63);
    EXPECT_EQ(flushed.value(kParamGrid), 0);
}

} // namespace
} // namespace plok::test
