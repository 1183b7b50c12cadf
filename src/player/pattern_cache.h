// The player's compiled patterns, kept while their inputs stay the same. compile is a pure
// function of the settings and the loop index, so a kept pattern is exactly what compiling
// afresh would give; a block in steady playback then compiles nothing. The settings are
// compared whole, so no field can be forgotten; the own rudiments they point to are compared by
// address, so whoever changes one in place calls forget. Audio thread only; allocates nothing.
#pragma once

#include "engine/compiler.h"
#include "engine/pattern.h"
#include "engine/settings.h"

#include <cstdint>

namespace plok {

class PatternCache {
  public:
    // The pattern of loop for settings, compiled now unless it is kept. The reference stays
    // valid until the next call.
    const Pattern& get(const Settings& settings, std::int64_t loop);

    // The pattern of some loop, for a caller that needs only what all loops share (length and
    // perBeat): the loop asked for last, which is kept, or compiled for a loop about to be
    // asked for again. Same validity as get.
    const Pattern& anyLoop(const Settings& settings) { return get(settings, lastLoop_); }

    // Drops every kept pattern: the own rudiments changed behind their addresses.
    void forget() { loaded_ = false; }

  private:
    // The two or three loops a block can touch, and one to spare.
    static constexpr int kEntries = 4;

    struct Entry {
        bool valid = false;
        std::int64_t loop = 0;
        std::uint64_t lastUse = 0;
        Pattern pattern;
    };

    Settings settings_;   // what the kept patterns and the loaded rudiments were made from
    bool loaded_ = false; // scratch_ holds the rudiments of settings_
    Entry entries_[kEntries];
    std::uint64_t uses_ = 0;
    std::int64_t lastLoop_ = 0;
    Scratch scratch_;
};

} // namespace plok
