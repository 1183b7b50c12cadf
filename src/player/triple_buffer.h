// A wait-free hand-over of the latest value from one writer thread to one reader thread.
//
// Three slots: the writer's, the reader's, and one in the middle. The writer fills its slot and
// swaps it into the middle; the reader, when the middle holds something newer, swaps it for its
// own. Each swap is one atomic exchange, so neither side ever waits or locks, and neither
// touches a slot the other is using. Values the reader never took are simply overwritten.
#pragma once

#include <atomic>

namespace plok {

template <typename T>
class TripleBuffer {
  public:
    // Writer: the slot to fill, then publish() hands it over.
    T& back() { return slots_[back_]; }
    void publish() { back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex; }

    // Reader: takes the newest published value, if one came since the last call; true then.
    bool update() {
        if ((middle_.load(std::memory_order_relaxed) & kFresh) == 0) return false;
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
        return true;
    }
    // Reader: the value taken last (a default one before any).
    const T& front() const { return slots_[front_]; }

  private:
    static constexpr unsigned kIndex = 3;
    static constexpr unsigned kFresh = 4;

    T slots_[3]{};
    std::atomic<unsigned> middle_{1};
    unsigned back_ = 0;  // the writer's
    unsigned front_ = 2; // the reader's
};

} // namespace plok
