// The player's compiled patterns, slot by slot. A block reaches only a few slots of the loops it
// touches, so only those are compiled, and each is kept while the settings stay the same: no
// block compiles a whole loop, whatever the settings, and a block in steady playback compiles
// nothing. Compiling is a pure function of the settings, the loop index and the slot, so a kept
// slot is exactly what compiling afresh would give. The settings are compared whole, so no field
// can be forgotten; the own rudiments they point to are compared by address, so whoever changes
// one in place calls forget. Audio thread only (and the main thread while the audio thread is
// stopped); allocates nothing.
#pragma once

#include "engine/compiler.h"
#include "engine/pattern.h"
#include "engine/settings.h"

#include <bitset>
#include <cstdint>

namespace plok {

class PatternCache {
  public:
    // The length and steps per beat that every loop of settings has. Loads the rudiments when
    // they changed: the one costly step, which a caller may take ahead of time by calling this.
    LoopShape shape(const Settings& settings);

    // The pattern of loop for settings with at least slots first .. end-1 compiled (its other
    // slots may hold anything). The reference stays valid until the next call.
    const Pattern& get(const Settings& settings, std::int64_t loop, std::int32_t first,
                       std::int32_t end);

    // Drops every kept slot: the own rudiments changed behind their addresses.
    void forget() { loaded_ = false; }

    // How many slots have been compiled since construction: a block after which it has not
    // grown only played.
    std::uint64_t slotsCompiled() const { return slotsCompiled_; }

  private:
    // The two or three loops a block can touch, and one to spare.
    static constexpr int kEntries = 4;

    struct Entry {
        bool valid = false;
        std::int64_t loop = 0;
        std::uint64_t lastUse = 0;
        std::bitset<kMaxSlots> compiled; // the slots of pattern that hold the loop's
        Pattern pattern;
    };

    void follow(const Settings& settings);
    Entry& entryOf(std::int64_t loop);

    Settings settings_;   // what the kept slots and the loaded rudiments were made from
    bool loaded_ = false; // scratch_ holds the rudiments of settings_
    LoopShape shape_;     // of settings_
    Entry entries_[kEntries];
    std::uint64_t uses_ = 0;
    std::uint64_t slotsCompiled_ = 0;
    Scratch scratch_;
};

} // namespace plok
