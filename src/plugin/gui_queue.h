// The queue that carries the editor's messages to the audio thread.
#pragma once

#include "bridge/gui_event.h"

#include <atomic>
#include <cstdint>

namespace plok {

// A single-producer single-consumer ring: the editor's handler (main thread) pushes, the
// audio thread or the parameter flush pops. The producer writes the slot, then publishes the
// write index with release; the consumer acquires the write index before reading the slot,
// and releases the read index so the producer may reuse the slot. One slot always stays
// empty, so at most kCapacity - 1 messages wait.
class GuiQueue {
  public:
    static constexpr std::uint32_t kCapacity = 512;

    // Producer side. False, dropping the message, when the queue is full.
    bool push(const GuiEvent& event) {
        const std::uint32_t write = write_.load(std::memory_order_relaxed);
        const std::uint32_t next = (write + 1) % kCapacity;
        if (next == read_.load(std::memory_order_acquire)) return false;
        slots_[write] = event;
        write_.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side. False when the queue is empty.
    bool pop(GuiEvent& event) {
        const std::uint32_t read = read_.load(std::memory_order_relaxed);
        if (read == write_.load(std::memory_order_acquire)) return false;
        event = slots_[read];
        read_.store((read + 1) % kCapacity, std::memory_order_release);
        return true;
    }

  private:
    GuiEvent slots_[kCapacity];
    std::atomic<std::uint32_t> write_{0};
    std::atomic<std::uint32_t> read_{0};
};

} // namespace plok
