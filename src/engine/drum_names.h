// What each key PLOK plays is called: the General MIDI percussion name of a key, and the name
// of every key the voices play now ("Acoustic Snare (R)", "Bass Drum 1 (K)"), which hosts show
// in their note editors and the editor shows beside Note R and Note L.
#pragma once

#include "engine/render.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plok {

// The General MIDI percussion name of a key (35 "Acoustic Bass Drum" to 81 "Open Triangle"),
// or nullptr for a key General MIDI gives no drum.
const char* gmDrumName(std::int32_t key);

// A key's drum name, or "Key N" for a key General MIDI gives no drum.
std::string drumName(std::int32_t key);

struct KeyName {
    std::int32_t key = 0;
    std::string name;
    bool operator==(const KeyName&) const = default;
};

// One name for each key the voices play, in voice order (R, L, K, @): the drum name and the
// voices that play it, so voices sharing a key share one name ("Acoustic Snare (R, L)").
// Silenced voices (a negative key) have none.
std::vector<KeyName> keyNames(const Keys& keys);

} // namespace plok
