// The library's outward face as a host scans it: entry record, factory, descriptor, ports.
#include "plugin_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace plok::test {
namespace {

// The raw library, without the host helpers, to reach the entry record itself.
class RawLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        handle = dlopen(clapPath(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->init(clapPath()));
        factory =
            static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override {
        if (entry) entry->deinit();
        if (handle) dlclose(handle);
    }
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
    host::Host host;
};

TEST_F(RawLibrary, EntryDeclaresClap1210AndOnlyClapEntryIsExported) {
    EXPECT_EQ(entry->clap_version.major, 1u);
    EXPECT_EQ(entry->clap_version.minor, 2u);
    EXPECT_EQ(entry->clap_version.revision, 10u);
    // Engine and runtime symbols stay private to the library.
    EXPECT_EQ(dlsym(handle, "plok_entry_init"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN4plok7compileERKNS_8SettingsElRNS_7PatternERNS_7ScratchE"),
              nullptr);
}

TEST_F(RawLibrary, FactoryAnswersOnlyItsExactId) {
    for (const char* id : {"clap.plugin-factory.", "CLAP.PLUGIN-FACTORY", "clap.plugin-factor", "",
                           "clap.preset-discovery-factory/3", "clap.preset-discovery-factory"})
        EXPECT_EQ(entry->get_factory(id), nullptr) << id;
    EXPECT_EQ(entry->get_factory(nullptr), nullptr);
}

TEST_F(RawLibrary, DescriptorHoldsEveryField) {
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, UINT32_MAX), nullptr);
    const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->id, "org.plok-audio.plok");
    EXPECT_STREQ(d->name, "PLOK");
    EXPECT_STREQ(d->vendor, "PLOK Audio");
    EXPECT_STREQ(d->url, "https://plok-audio.org");
    EXPECT_STREQ(d->manual_url, "");
    EXPECT_STREQ(d->support_url, "");
    EXPECT_STREQ(d->version, "0.3.0");
    EXPECT_STREQ(d->description, "rudiment generator: blends and mutates drum rudiments and "
                                 "plays them as General MIDI drum notes");
    ASSERT_NE(d->features, nullptr);
    EXPECT_STREQ(d->features[0], "note-effect");
    EXPECT_EQ(d->features[1], nullptr);
}

TEST_F(RawLibrary, CreateRefusesAnyOtherId) {
    for (const char* id : {"ORG.PLOK-AUDIO.PLOK", "org.plok-audio.plok ", "org.plok-audio.plokx",
                           "org.plok-audio.plo", ""})
        EXPECT_EQ(factory->create_plugin(factory, host.clapHost(), id), nullptr) << id;
    EXPECT_EQ(factory->create_plugin(factory, host.clapHost(), nullptr), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, "org.plok-audio.plok"), nullptr);
}

TEST_F(RawLibrary, InstanceDescriptorIsTheFactorysAndInitRepeats) {
    const clap_plugin_t* plugin =
        factory->create_plugin(factory, host.clapHost(), "org.plok-audio.plok");
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->desc, factory->get_plugin_descriptor(factory, 0));
    ASSERT_TRUE(plugin->init(plugin));
    plugin->destroy(plugin);
    // The library keeps no state: it may be initialised again.
    entry->deinit();
    EXPECT_TRUE(entry->init(clapPath()));
}

TEST(Ports, NoteInAndOutNoAudio) {
    Session s;
    const auto* ports = s.plugin->notePorts();
    ASSERT_NE(ports, nullptr);
    const clap_plugin_t* p = s.plugin->plugin();
    for (bool input : {true, false}) {
        EXPECT_EQ(ports->count(p, input), 1u);
        clap_note_port_info_t info{};
        ASSERT_TRUE(ports->get(p, 0, input, &info));
        EXPECT_EQ(info.id, 0u);
        EXPECT_STREQ(info.name, input ? "Trigger" : "Drums");
        EXPECT_EQ(info.supported_dialects, CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI);
        EXPECT_EQ(info.preferred_dialect, CLAP_NOTE_DIALECT_CLAP);
        EXPECT_FALSE(ports->get(p, 1, input, &info));
    }
    const auto* audio = s.plugin->audioPorts();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->count(p, true), 0u);
    EXPECT_EQ(audio->count(p, false), 0u);
    // The editor and what drives it; nothing unknown.
    EXPECT_NE(p->get_extension(p, CLAP_EXT_GUI), nullptr);
    EXPECT_NE(p->get_extension(p, CLAP_EXT_TIMER_SUPPORT), nullptr);
    EXPECT_NE(p->get_extension(p, CLAP_EXT_POSIX_FD_SUPPORT), nullptr);
    EXPECT_EQ(p->get_extension(p, "clap.latency"), nullptr);
    EXPECT_EQ(p->get_extension(p, nullptr), nullptr);
}

TEST(Conformance, HostChecksFindNothingAndNothingIsLogged) {
    Session s;
    host::checkDescriptors(*s.library, *s.plugin, s.problems);
    host::checkPortsAndParams(*s.plugin, s.problems);
    EXPECT_TRUE(s.problems.empty()) << s.problems.front();
    EXPECT_TRUE(s.host.logs.empty());
}

TEST(Conformance, TwoInstancesAreIndependent) {
    Session a, b;
    a.set(kParamRudimentA, 3);
    EXPECT_EQ(a.value(kParamRudimentA), 3);
    EXPECT_EQ(b.value(kParamRudimentA), 15);
}

TEST(Conformance, HostMisuseIsLoggedAndSurvived) {
    Session s;
    const clap_plugin_t* p = s.plugin->plugin();
    clap_process_t block{};
    block.frames_count = 64;
    EXPECT_EQ(p->process(p, &block), CLAP_PROCESS_ERROR); // before activation
    s.activate();
    EXPECT_FALSE(p->activate(p, 48000, 1, 256)); // twice
    EXPECT_EQ(p->process(p, nullptr), CLAP_PROCESS_ERROR);
    s.plugin->deactivate();
    p->deactivate(p); // twice
    EXPECT_GE(s.host.logs.size(), 4u);
    for (const auto& entry : s.host.logs)
        EXPECT_EQ(entry.severity, CLAP_LOG_HOST_MISBEHAVING);
}

TEST(Conformance, PartialHostParamsIsReportedAndNeverCalled) {
    HostConfig config;
    config.partialParams = true;
    Session s(config);
    ASSERT_EQ(s.host.logs.size(), 1u);
    EXPECT_EQ(s.host.logs[0].message, "clap_host_params is partially implemented");
    EXPECT_EQ(s.host.logs[0].severity, CLAP_LOG_HOST_MISBEHAVING);
}

} // namespace
} // namespace plok::test
