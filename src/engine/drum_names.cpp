#include "engine/drum_names.h"

#include "engine/pattern.h"

namespace plok {

namespace {

constexpr std::int32_t kFirstDrum = 35;

// General MIDI Level 1's percussion map, keys 35 to 81.
const char* const kDrumNames[] = {
    "Acoustic Bass Drum",
    "Bass Drum 1",
    "Side Stick",
    "Acoustic Snare",
    "Hand Clap",
    "Electric Snare",
    "Low Floor Tom",
    "Closed Hi-Hat",
    "High Floor Tom",
    "Pedal Hi-Hat",
    "Low Tom",
    "Open Hi-Hat",
    "Low-Mid Tom",
    "Hi-Mid Tom",
    "Crash Cymbal 1",
    "High Tom",
    "Ride Cymbal 1",
    "Chinese Cymbal",
    "Ride Bell",
    "Tambourine",
    "Splash Cymbal",
    "Cowbell",
    "Crash Cymbal 2",
    "Vibraslap",
    "Ride Cymbal 2",
    "Hi Bongo",
    "Low Bongo",
    "Mute Hi Conga",
    "Open Hi Conga",
    "Low Conga",
    "High Timbale",
    "Low Timbale",
    "High Agogo",
    "Low Agogo",
    "Cabasa",
    "Maracas",
    "Short Whistle",
    "Long Whistle",
    "Short Guiro",
    "Long Guiro",
    "Claves",
    "Hi Wood Block",
    "Low Wood Block",
    "Mute Cuica",
    "Open Cuica",
    "Mute Triangle",
    "Open Triangle",
};
constexpr std::int32_t kDrumCount = sizeof kDrumNames / sizeof kDrumNames[0];

// The voices as the notation writes them.
const char* const kVoiceLetters[4] = {"R", "L", "K", "@"};

} // namespace

const char* gmDrumName(std::int32_t key) {
    if (key < kFirstDrum || key >= kFirstDrum + kDrumCount) return nullptr;
    return kDrumNames[key - kFirstDrum];
}

std::string drumName(std::int32_t key) {
    const char* name = gmDrumName(key);
    return name ? name : "Key " + std::to_string(key);
}

std::vector<KeyName> keyNames(const Keys& keys) {
    std::vector<KeyName> names;
    for (int voice = kRight; voice <= kCall; ++voice) {
        const std::int32_t key = keys.notes[voice];
        if (key < 0 || key > 127) continue;
        bool named = false;
        for (int earlier = kRight; earlier < voice; ++earlier)
            named = named || keys.notes[earlier] == key;
        if (named) continue;
        std::string voices;
        for (int v = voice; v <= kCall; ++v)
            if (keys.notes[v] == key)
                voices += (voices.empty() ? "" : ", ") + std::string(kVoiceLetters[v]);
        names.push_back({key, drumName(key) + " (" + voices + ")"});
    }
    return names;
}

} // namespace plok
