#include "plugin/preset_discovery.h"

#include "engine/factory_presets.h"
#include "engine/preset.h"
#include "files/user_presets.h"
#include "plugin/plok_plugin.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

namespace plok {

namespace {

const clap_preset_discovery_provider_descriptor_t kDescriptor = {
    CLAP_VERSION, "org.plok-audio.plok.presets", "PLOK presets", "PLOK Audio"};

const clap_universal_plugin_id_t kPluginId = {"clap", PlokPlugin::descriptor.id};

// One indexer's provider. The user folder is read from the environment at init and kept, so
// the location declared there stays valid for as long as the provider lives.
struct Provider {
    clap_preset_discovery_provider_t clap;
    const clap_preset_discovery_indexer_t* indexer;
    std::string userFolder;
};

Provider& providerOf(const clap_preset_discovery_provider_t* provider) {
    return *static_cast<Provider*>(provider->provider_data);
}

// The user folder comes first, and whatever the indexer refuses, the rest is still declared:
// some hosts take file locations only, and refuse the plug-in location of the factory presets.
// The provider is of use while the indexer took either location.
bool declare(Provider& self) {
    const clap_preset_discovery_indexer_t& indexer = *self.indexer;
    const clap_preset_discovery_filetype_t filetype = {
        "PLOK preset", "A PLOK pattern and its own rudiments", "plok"};
    indexer.declare_filetype(&indexer, &filetype);
    bool declared = false;
    // Without XDG_DATA_HOME or HOME there is no user folder to declare.
    self.userFolder = files::userPresetFolder().string();
    if (!self.userFolder.empty()) {
        const clap_preset_discovery_location_t user = {
            CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, "PLOK user presets",
            CLAP_PRESET_DISCOVERY_LOCATION_FILE, self.userFolder.c_str()};
        declared = indexer.declare_location(&indexer, &user);
    }
    const clap_preset_discovery_location_t factory = {
        CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "PLOK factory presets",
        CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
    return indexer.declare_location(&indexer, &factory) || declared;
}

// What every preset declares after its begin_preset.
void describe(const clap_preset_discovery_metadata_receiver_t& receiver, std::uint32_t flags,
              const char* about, const char* category, const char* creator) {
    receiver.add_plugin_id(&receiver, &kPluginId);
    receiver.set_flags(&receiver, flags);
    if (creator) receiver.add_creator(&receiver, creator);
    if (about && *about) receiver.set_description(&receiver, about);
    receiver.add_feature(&receiver, category);
}

bool factoryMetadata(const clap_preset_discovery_metadata_receiver_t& receiver) {
    const auto preset = std::make_unique<Preset>();
    for (const FactoryPreset& factory : factoryPresets()) {
        *preset = {};
        readPreset(factory.text, factory.size, *preset);
        const std::string key = std::string(factory.category) + "/" + factory.name;
        if (!receiver.begin_preset(&receiver, factory.name, key.c_str())) return true;
        describe(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, preset->about,
                 factory.category, PlokPlugin::descriptor.vendor);
    }
    return true;
}

bool fileMetadata(const char* path, const clap_preset_discovery_metadata_receiver_t& receiver) {
    const files::UserPresetFile file = files::readUserPresetFile(path);
    if (!file.problem.empty()) {
        const std::string message = file.path.string() + ": " + file.problem;
        receiver.on_error(&receiver, 0, message.c_str());
        return false;
    }
    if (!receiver.begin_preset(&receiver, file.name.c_str(), nullptr)) return true;
    describe(receiver, CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, file.about.c_str(),
             file.category.c_str(), nullptr);
    return true;
}

bool receiverComplete(const clap_preset_discovery_metadata_receiver_t* r) {
    return r && r->on_error && r->begin_preset && r->add_plugin_id && r->set_flags &&
           r->add_creator && r->set_description && r->add_feature;
}

bool init(const clap_preset_discovery_provider_t* provider) {
    try {
        return declare(providerOf(provider));
    } catch (...) {
        return false;
    }
}

void destroy(const clap_preset_discovery_provider_t* provider) {
    delete &providerOf(provider);
}

bool getMetadata(const clap_preset_discovery_provider_t*, std::uint32_t kind, const char* location,
                 const clap_preset_discovery_metadata_receiver_t* receiver) {
    if (!receiverComplete(receiver)) return false;
    try {
        if (kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) return factoryMetadata(*receiver);
        if (kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE && location)
            return fileMetadata(location, *receiver);
        receiver->on_error(receiver, 0, "not a location of PLOK's presets");
    } catch (...) {
        std::string message;
        try {
            message = "cannot read the preset: " + describeFailure(std::current_exception());
        } catch (...) { // the message itself could not be made: told as out of memory
        }
        receiver->on_error(receiver, 0,
                           message.empty() ? "cannot read the preset: out of memory"
                                           : message.c_str());
    }
    return false;
}

const void* getExtension(const clap_preset_discovery_provider_t*, const char*) {
    return nullptr;
}

std::uint32_t count(const clap_preset_discovery_factory_t*) {
    return 1;
}

const clap_preset_discovery_provider_descriptor_t*
getDescriptor(const clap_preset_discovery_factory_t*, std::uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}

const clap_preset_discovery_provider_t* create(const clap_preset_discovery_factory_t*,
                                               const clap_preset_discovery_indexer_t* indexer,
                                               const char* providerId) {
    if (!indexer || !indexer->declare_filetype || !indexer->declare_location || !providerId ||
        std::strcmp(providerId, kDescriptor.id) != 0)
        return nullptr;
    auto* self = new (std::nothrow) Provider{{}, indexer, {}};
    if (!self) return nullptr;
    self->clap = {&kDescriptor, self, init, destroy, getMetadata, getExtension};
    return &self->clap;
}

} // namespace

std::string describeFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::filesystem::filesystem_error& e) {
        const std::string path = e.path1().string();
        const std::string reason = e.code().message();
        return path.empty() ? reason : path + ": " + reason;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

const clap_preset_discovery_factory_t& presetDiscoveryFactory() {
    static const clap_preset_discovery_factory_t factory = {count, getDescriptor, create};
    return factory;
}

} // namespace plok
