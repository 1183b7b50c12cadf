#include "plok-host/checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace plok::host {

namespace {

bool sameText(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

bool terminated(const char* field, std::size_t size) {
    return std::memchr(field, '\0', size) != nullptr;
}

} // namespace

void checkDescriptors(const PluginLibrary& library, const PluginInstance& instance,
                      Problems& problems) {
    const clap_plugin_factory_t& factory = library.factory();
    const std::uint32_t count = factory.get_plugin_count(&factory);
    if (count == 0) problems.push_back("the factory holds no plug-in");
    const clap_plugin_descriptor_t* own = instance.plugin()->desc;
    bool found = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const clap_plugin_descriptor_t* d = factory.get_plugin_descriptor(&factory, i);
        if (!d || !d->id || !d->name || !d->features ||
            !clap_version_is_compatible(d->clap_version)) {
            problems.push_back("descriptor " + std::to_string(i) + " is incomplete");
            continue;
        }
        if (!own || !sameText(d->id, own->id)) continue;
        found = true;
        const char* fields[][2] = {{d->name, own->name},
                                   {d->vendor, own->vendor},
                                   {d->url, own->url},
                                   {d->version, own->version},
                                   {d->description, own->description}};
        for (auto& pair : fields)
            if (!sameText(pair[0], pair[1])) problems.push_back("instance descriptor differs");
    }
    if (factory.get_plugin_descriptor(&factory, count))
        problems.push_back("the factory describes a plug-in past its count");
    if (!found) problems.push_back("the instance's descriptor is not the factory's");
}

void checkPortsAndParams(const PluginInstance& instance, Problems& problems) {
    const clap_plugin_t* plugin = instance.plugin();
    if (const auto* ports = instance.notePorts()) {
        for (bool input : {true, false}) {
            const std::uint32_t count = ports->count(plugin, input);
            for (std::uint32_t i = 0; i < count; ++i) {
                clap_note_port_info_t info{};
                if (!ports->get(plugin, i, input, &info) ||
                    !terminated(info.name, sizeof info.name) ||
                    !(info.supported_dialects & info.preferred_dialect))
                    problems.push_back("note port info " + std::to_string(i) + " is wrong");
            }
            clap_note_port_info_t info{};
            if (ports->get(plugin, count, input, &info))
                problems.push_back("a note port past the count answers");
        }
    }
    const clap_plugin_params_t* params = instance.params();
    if (!params) return;
    const std::uint32_t count = params->count(plugin);
    std::set<clap_id> ids;
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info{};
        const std::string which = "parameter " + std::to_string(i);
        if (!params->get_info(plugin, i, &info)) {
            problems.push_back(which + ": no info");
            continue;
        }
        if (!ids.insert(info.id).second) problems.push_back(which + ": duplicate id");
        if (!terminated(info.name, sizeof info.name) ||
            !terminated(info.module, sizeof info.module))
            problems.push_back(which + ": unterminated name");
        if (!(info.min_value <= info.default_value && info.default_value <= info.max_value))
            problems.push_back(which + ": default outside its range");
        if ((info.flags & CLAP_PARAM_IS_ENUM) && !(info.flags & CLAP_PARAM_IS_STEPPED))
            problems.push_back(which + ": an enumeration that is not stepped");
        double value = 0.0;
        if (!params->get_value(plugin, info.id, &value) || !(value >= info.min_value) ||
            !(value <= info.max_value))
            problems.push_back(which + ": value missing or outside its range");
        char text[256];
        if (!params->value_to_text(plugin, info.id, value, text, sizeof text) ||
            !terminated(text, sizeof text))
            problems.push_back(which + ": no text for its value");
    }
    clap_param_info_t info{};
    if (params->get_info(plugin, count, &info)) problems.push_back("a parameter past the count");
}

unsigned outputEventFaults(const OutputEvents& out, std::uint32_t i, std::uint32_t frames,
                           std::uint32_t paramCount, std::uint32_t previousTime) {
    const clap_event_header_t& h = *out.get(i);
    if (h.space_id != CLAP_CORE_EVENT_SPACE_ID) return kNotCoreSpace;
    unsigned faults = 0;
    if (h.time < previousTime) faults |= kOutOfOrder;
    if (h.time >= std::max(frames, 1u)) faults |= kAfterBlockEnd;
    switch (h.type) {
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF: {
        const auto& e = out.as<clap_event_note_t>(i);
        if (h.size != sizeof e || e.key < 0 || e.key > 127 || e.channel < 0 || e.channel > 15 ||
            e.port_index != 0 || !(e.velocity >= 0.0 && e.velocity <= 1.0))
            faults |= kMalformedNote;
        break;
    }
    case CLAP_EVENT_MIDI: {
        const auto& e = out.as<clap_event_midi_t>(i);
        const int status = e.data[0] & 0xF0;
        if (h.size != sizeof e || (status != 0x80 && status != 0x90) || e.data[1] > 127 ||
            e.data[2] > 127 || (status == 0x90 && e.data[2] == 0))
            faults |= kMalformedMidiNote;
        break;
    }
    case CLAP_EVENT_PARAM_VALUE: {
        const auto& e = out.as<clap_event_param_value_t>(i);
        if (h.size != sizeof e || e.param_id >= paramCount || !std::isfinite(e.value))
            faults |= kMalformedParamValue;
        break;
    }
    case CLAP_EVENT_PARAM_GESTURE_BEGIN:
    case CLAP_EVENT_PARAM_GESTURE_END: {
        const auto& e = out.as<clap_event_param_gesture_t>(i);
        if (h.size != sizeof e || e.param_id >= paramCount) faults |= kMalformedGesture;
        break;
    }
    default:
        faults |= kForbiddenType;
    }
    return faults;
}

void describeEventFaults(std::uint32_t i, unsigned faults, Problems& problems) {
    static const std::pair<EventFault, const char*> texts[] = {
        {kNotCoreSpace, "not in the core space"},
        {kOutOfOrder, "out of time order"},
        {kAfterBlockEnd, "after the block's end"},
        {kMalformedNote, "malformed note"},
        {kMalformedMidiNote, "malformed MIDI note"},
        {kMalformedParamValue, "malformed parameter value"},
        {kMalformedGesture, "malformed gesture"},
        {kForbiddenType, "a type the plug-in may not send"},
    };
    for (const auto& [fault, text] : texts)
        if (faults & fault) problems.push_back("output event " + std::to_string(i) + ": " + text);
}

void checkBlockOutput(const OutputEvents& out, std::uint32_t frames, std::uint32_t paramCount,
                      Problems& problems) {
    std::uint32_t last = 0;
    for (std::uint32_t i = 0; i < out.size(); ++i) {
        describeEventFaults(i, outputEventFaults(out, i, frames, paramCount, last), problems);
        if (out.get(i)->space_id == CLAP_CORE_EVENT_SPACE_ID) last = out.get(i)->time;
    }
}

} // namespace plok::host
