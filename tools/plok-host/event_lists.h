// The host's event lists of one process or flush call: events to hand the plug-in, and a copy
// of everything it pushes back.
#pragma once

#include "clap/clap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plok::host {

// A parameter value for every note, port, channel and key, at the start of the block.
inline clap_event_param_value_t paramValueEvent(clap_id id, double value,
                                                std::uint16_t space = CLAP_CORE_EVENT_SPACE_ID) {
    clap_event_param_value_t e{};
    e.header = {sizeof e, 0, space, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = id;
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.value = value;
    return e;
}

// Events of any type and size, each stored on an 8-byte boundary.
class EventStore {
  public:
    void add(const clap_event_header_t* event) {
        offsets_.push_back(words_.size());
        words_.resize(words_.size() + (event->size + 7) / 8);
        std::memcpy(&words_[offsets_.back()], event, event->size);
    }
    template <typename Event>
    void add(const Event& event) {
        add(&event.header);
    }
    std::uint32_t size() const { return static_cast<std::uint32_t>(offsets_.size()); }
    const clap_event_header_t* get(std::uint32_t index) const {
        if (index >= offsets_.size()) return nullptr;
        return reinterpret_cast<const clap_event_header_t*>(&words_[offsets_[index]]);
    }
    template <typename Event>
    const Event& as(std::uint32_t index) const {
        return *reinterpret_cast<const Event*>(get(index));
    }
    void clear() {
        words_.clear();
        offsets_.clear();
    }
    // Room for this many events of up to 64 bytes, so that adding them allocates nothing.
    void reserve(std::size_t events) {
        words_.reserve(events * 8);
        offsets_.reserve(events);
    }

  private:
    std::vector<std::uint64_t> words_;
    std::vector<std::size_t> offsets_;
};

class InputEvents : public EventStore {
  public:
    InputEvents() : list_{this, size, get} {}
    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;
    const clap_input_events_t* list() const { return &list_; }

  private:
    static std::uint32_t size(const clap_input_events_t* list) {
        return static_cast<const InputEvents*>(list->ctx)->EventStore::size();
    }
    static const clap_event_header_t* get(const clap_input_events_t* list, std::uint32_t i) {
        return static_cast<const InputEvents*>(list->ctx)->EventStore::get(i);
    }
    clap_input_events_t list_;
};

class OutputEvents : public EventStore {
  public:
    OutputEvents() : list_{this, tryPush} {}
    OutputEvents(const OutputEvents&) = delete;
    OutputEvents& operator=(const OutputEvents&) = delete;
    const clap_output_events_t* list() const { return &list_; }

    // A queue that refuses every push after this many events, as a host short of room would.
    std::uint32_t capacity = UINT32_MAX;

  private:
    static bool tryPush(const clap_output_events_t* list, const clap_event_header_t* event) {
        auto* self = static_cast<OutputEvents*>(list->ctx);
        if (!event || event->size < sizeof(clap_event_header_t) || self->size() >= self->capacity)
            return false;
        self->add(event);
        return true;
    }
    clap_output_events_t list_;
};

} // namespace plok::host
