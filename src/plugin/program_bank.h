// The presets MIDI program changes choose from: those of one category, in the browser's order,
// read from the last list of every preset. The list comes from a read of the user folder or from
// the editor's catalog, which scans the folder on a thread of its own; the bank is read again
// only when its category or that list changes, so loading a preset of the same category costs
// nothing.
//
// Main thread only.
#pragma once

#include "engine/preset_name.h"
#include "files/preset_list.h"
#include "player/preset_bank.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plok {

class ProgramBank {
  public:
    using List = std::shared_ptr<const std::vector<files::PresetListing>>;

    // The category program changes choose from while preset is loaded: its own, or the first
    // factory category when none is.
    static std::string categoryOf(const PresetKey& preset);

    // Whether the bank holds another category than the one preset chooses (or none yet).
    bool categoryChanged(const PresetKey& preset) const;

    // Reads the bank for preset's category when the category or the list changed since the last
    // read, reading the user folder first when readFolder is true (or no list is known). True
    // when the bank was read anew: hand entries() to the player. Throws what reading throws,
    // keeping the last bank.
    bool follow(const PresetKey& preset, bool readFolder);

    // A newer list of every preset (the editor's scan); the next follow reads the bank from it.
    void takeList(List list);

    const std::vector<BankEntry>& entries() const { return entries_; }
    // The last list of every preset, null before the first follow.
    const std::vector<files::PresetListing>* list() const { return list_.get(); }

    // The notes of a listed preset ("line N: REASON"), none when it is not listed.
    std::vector<std::string> notesOf(const PresetKey& key) const;

  private:
    List list_;
    std::uint64_t listGeneration_ = 0;
    std::vector<BankEntry> entries_;
    std::string category_;
    std::uint64_t readFromGeneration_ = 0; // of the list entries_ were read from; 0: none read
};

} // namespace plok
