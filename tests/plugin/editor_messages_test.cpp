// The editor's messages, tested in-process against the plug-in class itself (the editor is
// compiled into the library and has no C entry of its own).
#include "plok-host/host.h"
#include "plugin/entry.h"
#include "plugin/plok_plugin.h"
#include "plugin_fixture.h"

#include <gtest/gtest.h>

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

// A card's own rudiment from the editor: the host hears the project changed, the next state
// holds it, and picking the library again clears it from the state.
TEST_F(EditorMessages, OwnRudimentsMarkTheProjectChangedAndReachTheState) {
    CustomRudiment custom;
    ParseError error;
    ASSERT_TRUE(makeCustom(">R L R R K", 4, custom, error));
    plugin->setCustom(kParamRudimentB, custom);
    EXPECT_EQ(host.dirtyMarks, 1);
    const auto* state =
        static_cast<const clap_plugin_state_t*>(clap->get_extension(clap, CLAP_EXT_STATE));
    std::string saved;
    clap_ostream_t out{&saved, [](const clap_ostream_t* s, const void* data, std::uint64_t size) {
                           static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(data),
                                                                     size);
                           return static_cast<std::int64_t>(size);
                       }};
    ASSERT_TRUE(state->save(clap, &out));
    EXPECT_NE(saved.find("\ncustom b 4 >R L R R K\n"), std::string::npos) << saved;

    plugin->setCustom(kParamRudimentB, CustomRudiment{});
    EXPECT_EQ(host.dirtyMarks, 2);
    saved.clear();
    ASSERT_TRUE(state->save(clap, &out));
    EXPECT_EQ(saved.find("custom"), std::string::npos) << saved;
    EXPECT_TRUE(host.violations.empty());
}

} // namespace
} // namespace plok::test
