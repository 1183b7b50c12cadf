// A host's view of PLOK's presets, through the built plok.clap: the preset-discovery factory
// from clap_entry indexes the factory and user locations as a host's browser would, and every
// preset it found then loads through the preset-load extension into a plug-in, whose saved
// state must be the preset applied over the user's set-up.
#include "engine/custom.h"
#include "engine/factory_presets.h"
#include "engine/preset.h"
#include "engine/state.h"
#include "files/user_presets.h"
#include "plugin/preset_discovery.h"
#include "plugin_fixture.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace plok::test {
namespace {

namespace fs = std::filesystem;

std::string text(const char* s) {
    return s ? s : "";
}

// What an indexer of ours heard from the provider.
struct Index {
    struct Location {
        std::uint32_t flags;
        std::string name;
        std::uint32_t kind;
        std::optional<std::string> location;
    };
    std::vector<std::string> extensions;
    std::vector<Location> locations;     // those the indexer took
    bool refusesPluginLocations = false; // as an indexer that takes files only
};

// One preset as a metadata receiver heard it.
struct Found {
    std::string name;
    std::optional<std::string> loadKey;
    std::vector<std::string> pluginIds; // "abi:id"
    std::uint32_t flags = 0;
    std::vector<std::string> creators;
    std::string description;
    std::vector<std::string> features;
};

struct Received {
    std::vector<Found> presets;
    std::vector<std::string> errors;
};

Index& indexOf(const clap_preset_discovery_indexer_t* indexer) {
    return *static_cast<Index*>(indexer->indexer_data);
}

clap_preset_discovery_indexer_t makeIndexer(Index& index) {
    return {
        CLAP_VERSION,
        "PLOK tests",
        nullptr,
        nullptr,
        nullptr,
        &index,
        [](const clap_preset_discovery_indexer_t* indexer,
           const clap_preset_discovery_filetype_t* type) {
            indexOf(indexer).extensions.push_back(text(type->file_extension));
            return true;
        },
        [](const clap_preset_discovery_indexer_t* indexer,
           const clap_preset_discovery_location_t* l) {
            if (indexOf(indexer).refusesPluginLocations &&
                l->kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN)
                return false;
            indexOf(indexer).locations.push_back(
                {l->flags, text(l->name), l->kind,
                 l->location ? std::optional<std::string>(l->location) : std::nullopt});
            return true;
        },
        [](const clap_preset_discovery_indexer_t*, const clap_preset_discovery_soundpack_t*) {
            return true;
        },
        [](const clap_preset_discovery_indexer_t*, const char*) -> const void* { return nullptr; }};
}

Received& receivedOf(const clap_preset_discovery_metadata_receiver_t* receiver) {
    return *static_cast<Received*>(receiver->receiver_data);
}

Found& current(const clap_preset_discovery_metadata_receiver_t* receiver) {
    return receivedOf(receiver).presets.back();
}

clap_preset_discovery_metadata_receiver_t makeReceiver(Received& received) {
    using R = const clap_preset_discovery_metadata_receiver_t*;
    return {&received,
            [](R r, std::int32_t, const char* message) {
                receivedOf(r).errors.push_back(text(message));
            },
            [](R r, const char* name, const char* key) {
                Found found;
                found.name = text(name);
                if (key) found.loadKey = key;
                receivedOf(r).presets.push_back(found);
                return true;
            },
            [](R r, const clap_universal_plugin_id_t* id) {
                current(r).pluginIds.push_back(text(id->abi) + ":" + text(id->id));
            },
            [](R, const char*) {},
            [](R r, std::uint32_t flags) { current(r).flags = flags; },
            [](R r, const char* creator) { current(r).creators.push_back(text(creator)); },
            [](R r, const char* description) { current(r).description = text(description); },
            [](R, clap_timestamp_t, clap_timestamp_t) {},
            [](R r, const char* feature) { current(r).features.push_back(text(feature)); },
            [](R, const char*, const char*) {}};
}

const FactoryPreset& factoryPreset(std::size_t index) {
    return factoryPresets()[index];
}

// Each test in a fresh XDG_DATA_HOME holding two user presets and a file that is none.
class PresetDiscovery : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = files::userPresetFolder();
        write("Mine/Slow Shuffle.plok", factoryPreset(3).text);
        write("Mine/Other.plok", factoryPreset(11).text);
        write("Broken/Noise.plok", "not a preset\n");

        std::string error;
        library = host::PluginLibrary::open(clapPath(), error);
        ASSERT_TRUE(library) << error;
        for (const char* id :
             {CLAP_PRESET_DISCOVERY_FACTORY_ID, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT}) {
            factory = static_cast<const clap_preset_discovery_factory_t*>(
                library->entry().get_factory(id));
            ASSERT_NE(factory, nullptr) << id;
        }
    }
    void TearDown() override {
        if (provider) provider->destroy(provider);
    }

    void write(const std::string& path, const std::string& bytes) {
        fs::create_directories((folder / path).parent_path());
        std::ofstream(folder / path, std::ios::binary) << bytes;
    }

    // Creates the provider and runs its init, as a host starting to index.
    void createProvider() {
        ASSERT_EQ(factory->count(factory), 1u);
        const auto* descriptor = factory->get_descriptor(factory, 0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);
        EXPECT_EQ(factory->create(factory, &indexer, "org.plok-audio.plok.other"), nullptr);
        provider = factory->create(factory, &indexer, descriptor->id);
        ASSERT_NE(provider, nullptr);
        ASSERT_TRUE(provider->init(provider));
    }

    // Every preset of the index: the plug-in location's, then each file of a file location
    // with a declared extension, as a host crawls them. Files that are no preset must be told
    // through on_error.
    struct Entry {
        std::uint32_t kind;
        std::optional<std::string> location;
        Found found;
    };
    std::vector<Entry> crawl(Received& received) {
        std::vector<Entry> entries;
        const clap_preset_discovery_metadata_receiver_t receiver = makeReceiver(received);
        for (const Index::Location& location : index.locations) {
            if (location.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) {
                const std::size_t before = received.presets.size();
                EXPECT_TRUE(provider->get_metadata(provider, location.kind, nullptr, &receiver));
                for (std::size_t i = before; i < received.presets.size(); ++i)
                    entries.push_back({location.kind, std::nullopt, received.presets[i]});
                continue;
            }
            for (const auto& file : fs::recursive_directory_iterator(*location.location)) {
                if (!file.is_regular_file() || file.path().extension() != ".plok") continue;
                const std::size_t before = received.presets.size();
                const std::size_t errors = received.errors.size();
                const bool ok =
                    provider->get_metadata(provider, location.kind, file.path().c_str(), &receiver);
                EXPECT_EQ(ok, received.errors.size() == errors) << file.path();
                for (std::size_t i = before; i < received.presets.size(); ++i)
                    entries.push_back({location.kind, file.path().string(), received.presets[i]});
            }
        }
        return entries;
    }

    TempFolder temp{"plok-discovery-test"};
    ScopedEnv dataHome{"XDG_DATA_HOME", temp.path().string()};
    fs::path folder;
    std::unique_ptr<host::PluginLibrary> library;
    const clap_preset_discovery_factory_t* factory = nullptr;
    Index index;
    clap_preset_discovery_indexer_t indexer = makeIndexer(index);
    const clap_preset_discovery_provider_t* provider = nullptr;
};

// The user folder first: an indexer that refuses a location still lists the other.
TEST_F(PresetDiscovery, DeclaresTheFileTypeAndBothLocations) {
    createProvider();
    EXPECT_EQ(index.extensions, std::vector<std::string>{"plok"});
    ASSERT_EQ(index.locations.size(), 2u);
    EXPECT_EQ(index.locations[0].kind, CLAP_PRESET_DISCOVERY_LOCATION_FILE);
    EXPECT_EQ(index.locations[0].location, folder.string());
    EXPECT_EQ(index.locations[0].flags, CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
    EXPECT_EQ(index.locations[1].kind, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
    EXPECT_EQ(index.locations[1].location, std::nullopt);
    EXPECT_EQ(index.locations[1].flags, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
}

// Indexers that take every location, and those that take files only (refusing the plug-in
// location of the factory presets): the user's presets are listed by every one, the file that
// is no preset only reported, and the factory presets listed where the indexer took them.
TEST_F(PresetDiscovery, UserPresetsAreListedWhateverLocationsTheIndexerRefuses) {
    for (const bool refusesPluginLocations : {false, true}) {
        SCOPED_TRACE(refusesPluginLocations ? "refuses plug-in locations" : "takes every location");
        if (provider) provider->destroy(provider);
        provider = nullptr;
        index = {};
        index.refusesPluginLocations = refusesPluginLocations;
        createProvider();
        Received received;
        std::size_t factoryListed = 0;
        std::vector<std::string> user;
        for (const Entry& entry : crawl(received)) {
            if (entry.found.flags == CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT) ++factoryListed;
            if (entry.found.flags == CLAP_PRESET_DISCOVERY_IS_USER_CONTENT)
                user.push_back(entry.found.name);
        }
        std::sort(user.begin(), user.end());
        EXPECT_EQ(user, (std::vector<std::string>{"Other", "Slow Shuffle"}));
        EXPECT_EQ(factoryListed, refusesPluginLocations ? 0 : factoryPresets().size());
        ASSERT_EQ(received.errors.size(), 1u);
        EXPECT_NE(received.errors[0].find("Noise.plok"), std::string::npos);
    }
}

TEST_F(PresetDiscovery, DescribesEveryPresetAndReportsTheBadFile) {
    createProvider();
    Received received;
    std::vector<Entry> entries = crawl(received);
    // The factory presets first, in the bank's order.
    std::stable_partition(entries.begin(), entries.end(), [](const Entry& e) {
        return e.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;
    });
    ASSERT_EQ(entries.size(), factoryPresets().size() + 2);
    ASSERT_EQ(received.errors.size(), 1u);
    EXPECT_NE(received.errors[0].find("Noise.plok"), std::string::npos) << received.errors[0];

    const std::string pluginId = std::string("clap:") + "org.plok-audio.plok";
    for (std::size_t i = 0; i < factoryPresets().size(); ++i) {
        const FactoryPreset& bank = factoryPreset(i);
        const Found& found = entries[i].found;
        SCOPED_TRACE(found.name);
        const auto preset = std::make_unique<Preset>();
        ASSERT_TRUE(readPreset(bank.text, bank.size, *preset).loaded);
        EXPECT_EQ(found.name, bank.name);
        EXPECT_EQ(found.loadKey, std::string(bank.category) + "/" + bank.name);
        EXPECT_EQ(found.pluginIds, std::vector<std::string>{pluginId});
        EXPECT_EQ(found.flags, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
        EXPECT_EQ(found.creators, std::vector<std::string>{"PLOK Audio"});
        EXPECT_EQ(found.description, preset->about);
        EXPECT_EQ(found.features, std::vector<std::string>{bank.category});
    }
    for (std::size_t i = factoryPresets().size(); i < entries.size(); ++i) {
        const Found& found = entries[i].found;
        EXPECT_TRUE(found.name == "Slow Shuffle" || found.name == "Other") << found.name;
        EXPECT_EQ(found.loadKey, std::nullopt);
        EXPECT_EQ(found.pluginIds, std::vector<std::string>{pluginId});
        EXPECT_EQ(found.flags, CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
        EXPECT_EQ(found.features, std::vector<std::string>{"Mine"});
    }
}

// The state a plug-in set up by `before` must save once the preset text is loaded over it.
std::string expectedState(const std::string& before, const std::string& presetText,
                          const PresetKey& key) {
    Params params;
    const auto customs = std::make_unique<CustomRudiments>();
    EXPECT_TRUE(loadState(params, *customs, before.data(), before.size()).loaded);
    const auto preset = std::make_unique<Preset>();
    EXPECT_TRUE(readPreset(presetText.data(), presetText.size(), *preset).loaded);
    applyPreset(*preset, params, *customs);
    char buffer[kStateTextCapacity];
    return std::string(buffer, writeState(params, *customs, buffer, sizeof buffer, key));
}

PresetKey keyOf(const std::string& category, const std::string& name) {
    PresetKey key;
    EXPECT_TRUE(makePresetKey(category.data(), category.size(), name.data(), name.size(), key));
    return key;
}

TEST_F(PresetDiscovery, EveryPresetFoundLoadsThroughPresetLoad) {
    createProvider();
    Received received;
    const std::vector<Entry> entries = crawl(received);
    ASSERT_FALSE(entries.empty());
    Session s;
    ASSERT_NE(s.plugin->presetLoad(), nullptr);
    s.set(kParamTrigger, 1);
    s.set(kParamChannel, 5);
    s.set(kParamExportLoops, 7);
    for (const Entry& entry : entries) {
        const char* location = entry.location ? entry.location->c_str() : nullptr;
        const char* loadKey = entry.found.loadKey ? entry.found.loadKey->c_str() : nullptr;
        SCOPED_TRACE(entry.location.value_or("") + entry.found.loadKey.value_or(""));
        std::string before;
        ASSERT_TRUE(s.plugin->saveState(before));
        std::string presetText;
        PresetKey key;
        if (entry.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) {
            const std::string& k = *entry.found.loadKey;
            const auto slash = k.find('/');
            key = keyOf(k.substr(0, slash), k.substr(slash + 1));
            for (const FactoryPreset& bank : factoryPresets())
                if (k == std::string(bank.category) + "/" + bank.name) presetText = bank.text;
        } else {
            presetText = readFile(*entry.location);
            key = keyOf("Mine", entry.found.name);
        }
        const int dirty = s.host.dirtyMarks;
        const std::size_t rescans = s.host.rescans.size();
        s.host.presetLoads.clear();
        ASSERT_TRUE(s.plugin->presetLoad()->from_location(s.plugin->plugin(), entry.kind, location,
                                                          loadKey));
        ASSERT_EQ(s.host.presetLoads.size(), 1u);
        EXPECT_TRUE(s.host.presetLoads[0].loaded);
        EXPECT_EQ(s.host.presetLoads[0].loadKey, entry.found.loadKey.value_or(""));
        EXPECT_EQ(s.host.dirtyMarks, dirty + 1);
        EXPECT_EQ(s.host.rescans.size(), rescans + 1);
        std::string after;
        ASSERT_TRUE(s.plugin->saveState(after));
        EXPECT_EQ(after, expectedState(before, presetText, key));
    }
    EXPECT_EQ(s.value(kParamChannel), 5);
    EXPECT_TRUE(s.host.violations.empty());
}

// An exception that ends reading a preset is told as what it is, not always as out of memory.
TEST(PresetDiscoveryFailure, SaysWhatHappened) {
    const std::error_code denied = std::make_error_code(std::errc::permission_denied);
    const struct {
        std::exception_ptr failure;
        std::string said;
    } cases[] = {
        {std::make_exception_ptr(std::bad_alloc()), "out of memory"},
        {std::make_exception_ptr(
             std::filesystem::filesystem_error("status", "/presets/Mine/A.plok", denied)),
         "/presets/Mine/A.plok: " + denied.message()},
        {std::make_exception_ptr(std::filesystem::filesystem_error("status", denied)),
         denied.message()},
        {std::make_exception_ptr(std::runtime_error("the disk went away")), "the disk went away"},
        {std::make_exception_ptr(42), "an unknown error"},
    };
    for (const auto& [failure, said] : cases)
        EXPECT_EQ(describeFailure(failure), said);
}

// A load that cannot happen is told through on_error and changes nothing.
TEST_F(PresetDiscovery, FailedLoadsReportAnErrorAndChangeNothing) {
    const struct {
        std::uint32_t kind;
        const char* location;
        const char* loadKey;
        const char* says;
    } cases[] = {
        {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "Jazz/No Such Preset", "no factory"},
        {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "no slash", "no factory"},
        {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, nullptr, "no factory"},
        {CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/nonexistent/Mine/Gone.plok", nullptr,
         "No such file"},
        {CLAP_PRESET_DISCOVERY_LOCATION_FILE, nullptr, nullptr, "no preset file"},
        {CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp", nullptr, "a folder"},
        {CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/dev/zero", nullptr, "not a regular file"},
        {7, nullptr, nullptr, "unknown location kind"},
    };
    Session s;
    ASSERT_TRUE(s.plugin->loadState(std::string("plok v1\n0 7\n14 0.3\npreset Mine/Kept\n")));
    std::string before;
    ASSERT_TRUE(s.plugin->saveState(before));
    const std::string broken = (folder / "Broken/Noise.plok").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        s.host.presetLoads.clear();
        EXPECT_FALSE(s.plugin->presetLoad()->from_location(s.plugin->plugin(), c.kind, c.location,
                                                           c.loadKey));
        ASSERT_EQ(s.host.presetLoads.size(), 1u);
        EXPECT_FALSE(s.host.presetLoads[0].loaded);
        EXPECT_NE(s.host.presetLoads[0].message.find(c.says), std::string::npos)
            << s.host.presetLoads[0].message;
        std::string after;
        ASSERT_TRUE(s.plugin->saveState(after));
        EXPECT_EQ(after, before);
    }
    EXPECT_FALSE(s.plugin->presetLoad()->from_location(
        s.plugin->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, broken.c_str(), nullptr));
    EXPECT_NE(s.host.presetLoads.back().message.find("not a PLOK preset"), std::string::npos)
        << s.host.presetLoads.back().message;
    EXPECT_EQ(s.host.dirtyMarks, 0);
}

// A user file under a factory preset's category and name is reported as no preset, so the host
// sees that preset once, and a load of the file says why and changes nothing.
TEST_F(PresetDiscovery, AUserFileWithAFactoryPresetsNameIsReportedAndNotLoaded) {
    const FactoryPreset& bank = factoryPreset(0);
    const std::string clash = std::string(bank.category) + "/" + bank.name + ".plok";
    write(clash, factoryPreset(5).text);
    createProvider();
    Received received;
    const std::vector<Entry> entries = crawl(received);
    ASSERT_EQ(received.errors.size(), 2u);
    const std::string& error = received.errors[0].find("Noise") == std::string::npos
                                   ? received.errors[0]
                                   : received.errors[1];
    EXPECT_NE(error.find(clash), std::string::npos) << error;
    EXPECT_NE(error.find("a factory preset of that category has the same name"), std::string::npos)
        << error;
    int named = 0;
    for (const Entry& entry : entries)
        named += entry.found.name == bank.name;
    EXPECT_EQ(named, 1);

    Session s;
    std::string before;
    ASSERT_TRUE(s.plugin->saveState(before));
    const std::string path = (folder / clash).string();
    EXPECT_FALSE(s.plugin->presetLoad()->from_location(
        s.plugin->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, path.c_str(), nullptr));
    ASSERT_EQ(s.host.presetLoads.size(), 1u);
    EXPECT_NE(s.host.presetLoads[0].message.find("a factory preset"), std::string::npos)
        << s.host.presetLoads[0].message;
    std::string after;
    ASSERT_TRUE(s.plugin->saveState(after));
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace plok::test
