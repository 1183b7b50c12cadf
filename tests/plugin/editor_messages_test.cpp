// The editor's messages and the compiled-pattern cache, tested in-process against the plug-in
// class itself (the editor is compiled into the library and has no C entry of its own).
#include "engine/compiler.h"
#include "engine/library.h"
#include "host.h"
#include "plugin/entry.h"
#include "plugin/pattern_cache.h"
#include "plugin/plok_plugin.h"
#include "plugin_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace plok::test {
namespace {

class EditorMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* factory = static_cast<const clap_plugin_factory_t*>(
            plok_entry_get_factory(CLAP_PLUGIN_FACTORY_ID));
        clap = factory->create_plugin(factory, host.clapHost(), PlokPlugin::descriptor.id);
        ASSERT_TRUE(clap->init(clap));
        params =
            static_cast<const clap_plugin_params_t*>(clap->get_extension(clap, CLAP_EXT_PARAMS));
        plugin = static_cast<PlokPlugin*>(static_cast<PluginBase*>(clap->plugin_data));
    }
    void TearDown() override { clap->destroy(clap); }

    void send(std::int32_t kind, std::uint32_t id, double value = 0) {
        plugin->handleGuiEvent({kind, id, value});
    }

    void flush(OutputEvents& out) { params->flush(clap, InputEvents{}.list(), out.list()); }

    host::Host host;
    const clap_plugin_t* clap = nullptr;
    const clap_plugin_params_t* params = nullptr;
    PlokPlugin* plugin = nullptr;
};

TEST_F(EditorMessages, AGestureReachesTheHostWithTheStoresValuesBeforeTheNotes) {
    ASSERT_TRUE(clap->activate(clap, 48000, 1, 4096));
    double store = 0;
    send(GuiEvent::kBegin, kParamTrigger);
    send(GuiEvent::kValue, kParamTrigger, 1);
    send(GuiEvent::kEnd, kParamTrigger);
    send(GuiEvent::kBegin, kParamSwing);
    send(GuiEvent::kValue, kParamSwing, 0.1);
    send(GuiEvent::kValue, kParamSwing, 0.2);
    send(GuiEvent::kValue, kParamSwing, 0.3);
    send(GuiEvent::kEnd, kParamSwing);
    EXPECT_TRUE(host.takeFlushRequest());
    params->get_value(clap, kParamSwing, &store);
    EXPECT_EQ(store, 0.3);

    OutputEvents out;
    InputEvents in;
    const clap_event_transport_t transport = playingAt(0);
    clap_process_t block{};
    block.frames_count = 64;
    block.transport = &transport;
    block.in_events = in.list();
    block.out_events = out.list();
    {
        host::Host::AudioScope audio(host);
        ASSERT_TRUE(clap->start_processing(clap));
        ASSERT_EQ(clap->process(clap, &block), CLAP_PROCESS_CONTINUE);
        clap->stop_processing(clap);
    }
    const std::uint16_t expected[] = {
        CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE,       CLAP_EVENT_PARAM_GESTURE_END,
        CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE,       CLAP_EVENT_PARAM_VALUE,
        CLAP_EVENT_PARAM_VALUE,         CLAP_EVENT_PARAM_GESTURE_END, CLAP_EVENT_NOTE_ON};
    ASSERT_EQ(out.size(), std::size(expected));
    for (std::uint32_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out.get(i)->type, expected[i]) << i;
        EXPECT_EQ(out.get(i)->time, 0u);
    }
    for (std::uint32_t i : {4u, 5u, 6u}) {
        EXPECT_EQ(out.as<clap_event_param_value_t>(i).param_id, kParamSwing);
        EXPECT_EQ(out.as<clap_event_param_value_t>(i).value, 0.3); // the store's, at drain time
    }
    EXPECT_TRUE(host.logs.empty());
    clap->deactivate(clap);
}

TEST_F(EditorMessages, AFullQueueDropsMessagesButKeepsEveryValue) {
    for (int i = 0; i < 600; ++i)
        send(GuiEvent::kValue, kParamSeed, 1 + i);
    OutputEvents out;
    flush(out);
    ASSERT_EQ(out.size(), 511u);
    for (std::uint32_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out.as<clap_event_param_value_t>(i).param_id, kParamSeed);
        EXPECT_EQ(out.as<clap_event_param_value_t>(i).value, 600); // the last value stored
    }
    double seed = 0;
    params->get_value(clap, kParamSeed, &seed);
    EXPECT_EQ(seed, 600);
    out.clear();
    flush(out);
    EXPECT_EQ(out.size(), 0u);
    // Messages for unknown ids are ignored entirely.
    send(GuiEvent::kBegin, kParamCount);
    flush(out);
    EXPECT_EQ(out.size(), 0u);
}

TEST_F(EditorMessages, TwoExportClicksInARowExportOnce) {
    send(GuiEvent::kValue, kParamExportMidi, 1);
    send(GuiEvent::kValue, kParamExportMidi, 1);
    EXPECT_TRUE(host.takeCallbackRequest());
    EXPECT_FALSE(host.takeCallbackRequest());
}

// What the editor reads of playback: the loop and the position in it at the block's start, the
// host's tempo, and whether the player ran in the last block.
TEST_F(EditorMessages, TheViewFollowsTheLastBlock) {
    InputEvents settings;
    addParam(settings, kParamTrigger, 1);
    addParam(settings, kParamRudimentA, 0); // Single Stroke Roll: a loop of two beats
    addParam(settings, kParamBlend, 0);
    OutputEvents out;
    params->flush(clap, settings.list(), out.list());
    ASSERT_TRUE(clap->activate(clap, 48000, 1, 4096));
    auto block = [&](const clap_event_transport_t* transport) {
        InputEvents in;
        clap_process_t p{};
        p.frames_count = 64;
        p.transport = transport;
        p.in_events = in.list();
        p.out_events = out.list();
        host::Host::AudioScope audio(host);
        clap->start_processing(clap);
        EXPECT_EQ(clap->process(clap, &p), CLAP_PROCESS_CONTINUE);
        clap->stop_processing(clap);
    };
    const View& view = plugin->playbackView();
    EXPECT_FALSE(view.running);
    EXPECT_EQ(view.tempo, 120);

    const clap_event_transport_t playing = playingAt(5.3, 140);
    block(&playing);
    EXPECT_TRUE(view.running);
    EXPECT_EQ(view.loop, 2);
    EXPECT_NEAR(view.position, 1.3, 1e-9);
    EXPECT_EQ(view.tempo, 140);

    const clap_event_transport_t preRoll = playingAt(-0.5, 90);
    block(&preRoll);
    EXPECT_TRUE(view.running);
    EXPECT_EQ(view.loop, 0);
    EXPECT_EQ(view.position, 0);

    block(nullptr);
    EXPECT_FALSE(view.running);
    EXPECT_EQ(view.tempo, 120);
    EXPECT_TRUE(host.logs.empty());
    clap->deactivate(clap);
}

// Kept patterns are exactly what compiling afresh gives, through changes of settings and a
// walk over loops in any order.
TEST(PatternCache, KeptPatternsEqualFreshCompiles) {
    PatternCache cache;
    static Pattern fresh;
    static Scratch scratch;
    std::mt19937 random(11);
    Settings settings;
    for (int step = 0; step < 600; ++step) {
        if (step % 37 == 0) {
            settings.rudimentA = static_cast<int>(random() % 119);
            settings.rudimentB = static_cast<int>(random() % 119);
            settings.blend = static_cast<int>(random() % 9);
        }
        if (step % 11 == 0) {
            settings.evolve = random() % 2;
            settings.drift = static_cast<int>(random() % 4);
            settings.mutate = (random() % 5) / 10.0;
            settings.seed = 1 + static_cast<int>(random() % 999);
        }
        const std::int64_t loop = static_cast<std::int64_t>(random() % 9) - 2;
        const Pattern& kept = cache.get(settings, loop);
        compile(settings, loop, fresh, scratch);
        ASSERT_EQ(kept.length, fresh.length);
        ASSERT_EQ(kept.perBeat, fresh.perBeat);
        for (int i = 0; i < fresh.length; ++i) {
            ASSERT_EQ(kept.slots[i].count, fresh.slots[i].count) << step;
            ASSERT_EQ(std::memcmp(kept.slots[i].strokes, fresh.slots[i].strokes,
                                  sizeof(Stroke) * fresh.slots[i].count),
                      0)
                << step;
        }
    }
}

bool samePattern(const Pattern& a, const Pattern& b) {
    if (a.length != b.length || a.perBeat != b.perBeat) return false;
    for (int i = 0; i < a.length; ++i)
        if (a.slots[i].count != b.slots[i].count ||
            std::memcmp(a.slots[i].strokes, b.slots[i].strokes,
                        sizeof(Stroke) * a.slots[i].count) != 0)
            return false;
    return true;
}

// A change of any one field of the settings, and nothing else, gives the freshly compiled
// pattern, never the kept one. The changes alter the pattern, so a cache that overlooked the
// field would fail here.
TEST(PatternCache, EveryFieldOfTheSettingsCounts) {
    static const char kText[] = "R L R R L R L L";
    struct Row {
        const char* field;
        bool texts; // start from custom notation (the per-beat fields count only with it)
        void (*change)(Settings&);
        bool alters = true; // the change alters the pattern
    };
    const Row rows[] = {
        {"rudimentA", false, [](Settings& s) { s.rudimentA = 0; }},
        {"rudimentB", false, [](Settings& s) { s.rudimentB = 3; }},
        {"blend", false, [](Settings& s) { s.blend = kBlendHocket; }},
        {"amount", false, [](Settings& s) { s.amount = 0.9; }},
        {"seed", false, [](Settings& s) { s.seed = 2; }},
        {"evolve", false, [](Settings& s) { s.evolve = false; }},
        {"mutate", false, [](Settings& s) { s.mutate = 0.7; }},
        {"phase", false, [](Settings& s) { s.phase = 2; }},
        {"drift", false, [](Settings& s) { s.drift = 1; }},
        {"grid", false, [](Settings& s) { s.grid = 3; }},
        {"rotate", false, [](Settings& s) { s.rotate = 2; }},
        {"reverse", false, [](Settings& s) { s.reverse = true; }},
        {"invert", false, [](Settings& s) { s.invert = true; }},
        {"textA", false, [](Settings& s) { s.textA = kText; }},
        {"perBeatA", true, [](Settings& s) { s.perBeatA = 3; }},
        {"textB", false, [](Settings& s) { s.textB = kText; }},
        // The blends read B step by step whatever its steps per beat: no pattern shows the
        // change, yet the settings differ.
        {"perBeatB", true, [](Settings& s) { s.perBeatB = 3; }, false},
    };
    static Pattern before, after;
    static Scratch scratch;
    for (const Row& row : rows) {
        Settings base;
        base.blend = kBlendMorph;
        base.evolve = true;
        base.mutate = 0.3;
        base.phase = 1;
        base.drift = 2;
        base.rotate = 1;
        if (row.texts) base.textA = base.textB = kText;
        Settings changed = base;
        row.change(changed);
        constexpr std::int64_t loop = 3;
        compile(base, loop, before, scratch);
        compile(changed, loop, after, scratch);
        if (row.alters) {
            ASSERT_FALSE(samePattern(before, after)) << row.field << " does not alter the pattern";
        }
        PatternCache cache;
        ASSERT_TRUE(samePattern(cache.get(base, loop), before)) << row.field;
        EXPECT_TRUE(samePattern(cache.get(changed, loop), after)) << row.field;
    }
}

} // namespace
} // namespace plok::test
