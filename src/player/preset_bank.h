// The presets a MIDI program change chooses from: those of one category in the browser's order,
// read on the main thread into records the audio thread applies without parsing anything.
#pragma once

#include "engine/custom.h"
#include "engine/params.h"
#include "engine/preset_name.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plok {

// One preset as a program change applies it.
struct BankEntry {
    double values[kParamCount] = {}; // every parameter; the set-up ones are never applied
    CustomRudiments customs;
    PresetKey key;
};

// Program n chooses entries[n]. The entries are filled on the main thread and never resized once
// the bank is handed to the player, so the audio thread only reads them. Each entry holds two
// compiled own rudiments: a bank lives on the heap.
struct PresetBank {
    static constexpr std::size_t kMaxEntries = 128; // what a program number reaches
    std::uint64_t generation = 0;                   // tells one bank from the next; 0 for none
    std::vector<BankEntry> entries;
};

} // namespace plok
