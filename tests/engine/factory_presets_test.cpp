#include "engine/compiler.h"
#include "engine/custom.h"
#include "engine/factory_presets.h"
#include "engine/library.h"
#include "engine/params.h"
#include "engine/preset.h"
#include "engine/preset_name.h"
#include "engine/render.h"
#include "engine/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace plok {
namespace {

TEST(FactoryPresets, AreABankInBrowserOrder) {
    const auto categories = factoryCategories();
    const auto presets = factoryPresets();
    EXPECT_GE(categories.size(), 8u);
    EXPECT_GE(presets.size(), 48u);
    std::size_t category = 0;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const FactoryPreset& p = presets[i];
        while (category < categories.size() && std::strcmp(categories[category], p.category) != 0)
            ++category;
        ASSERT_LT(category, categories.size()) << p.category << " is out of order or unknown";
        if (i > 0 && std::strcmp(presets[i - 1].category, p.category) == 0) {
            EXPECT_LT(std::strcmp(presets[i - 1].name, p.name), 0) << "names sorted: " << p.name;
        }
        EXPECT_EQ(presetNameError(p.name, std::strlen(p.name)), nullptr) << p.name;
        EXPECT_EQ(presetNameError(p.category, std::strlen(p.category)), nullptr) << p.category;
        EXPECT_EQ(std::strlen(p.text), p.size);
    }
    for (const char* name : categories) {
        bool used = false;
        for (const FactoryPreset& p : presets)
            used = used || std::strcmp(p.category, name) == 0;
        EXPECT_TRUE(used) << name << " holds no preset";
    }
}

// Every value a factory preset's text gives is one the apply rule keeps as it is, every line is
// taken, and every preset says what it plays.
TEST(FactoryPresets, ReadWholeWithEveryValueInRange) {
    for (const FactoryPreset& p : factoryPresets()) {
        SCOPED_TRACE(std::string(p.category) + "/" + p.name);
        const auto preset = std::make_unique<Preset>();
        const StateLoad load = readPreset(p.text, p.size, *preset);
        ASSERT_TRUE(load.loaded);
        EXPECT_EQ(load.noteCount, 0) << describeNotes(load).front();
        EXPECT_GT(std::strlen(preset->about), 0u);
        std::istringstream lines(p.text);
        std::string line;
        std::set<std::uint32_t> given;
        while (std::getline(lines, line)) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(line.c_str(), &end, 10);
            if (end == line.c_str() || id >= kParamCount) continue;
            given.insert(static_cast<std::uint32_t>(id));
            EXPECT_EQ(std::strtod(end, nullptr), preset->values[id]) << kParamDescs[id].name;
        }
        EXPECT_EQ(given.size(), kParamCount) << "every parameter is written out";
    }
}

std::string notesOverFourLoops(const Preset& preset) {
    Params params;
    const auto customs = std::make_unique<CustomRudiments>();
    applyPreset(preset, params, *customs);
    Timing timing;
    Keys keys;
    fillTimingAndKeys(params, 120.0, timing, keys);
    std::ostringstream out;
    out.precision(17);
    for (const NoteEvent& note : render(withCustoms(params.settings(), *customs), timing, keys, 4))
        out << note.beat << ' ' << note.note << ' ' << note.velocity << '\n';
    return out.str();
}

TEST(FactoryPresets, NoTwoPlayTheSameNotes) {
    std::map<std::string, std::string> byNotes;
    for (const FactoryPreset& p : factoryPresets()) {
        const auto preset = std::make_unique<Preset>();
        ASSERT_TRUE(readPreset(p.text, p.size, *preset).loaded);
        const std::string notes = notesOverFourLoops(*preset);
        const std::string name = std::string(p.category) + "/" + p.name;
        EXPECT_FALSE(notes.empty()) << name << " plays nothing";
        const auto [it, added] = byNotes.emplace(notes, name);
        EXPECT_TRUE(added) << name << " plays the notes of " << it->second;
    }
}

// A factory preset as the plug-in plays it: its parameters applied over the defaults and its own
// rudiments on the cards.
struct LoadedPreset {
    Params params;
    std::unique_ptr<CustomRudiments> customs = std::make_unique<CustomRudiments>();
    Settings settings() const { return withCustoms(params.settings(), *customs); }
};

std::unique_ptr<LoadedPreset> load(const FactoryPreset& factory) {
    const auto preset = std::make_unique<Preset>();
    EXPECT_TRUE(readPreset(factory.text, factory.size, *preset).loaded);
    auto loaded = std::make_unique<LoadedPreset>();
    applyPreset(*preset, loaded->params, *loaded->customs);
    return loaded;
}

std::string keyOf(const FactoryPreset& p) {
    return std::string(p.category) + "/" + p.name;
}

std::unique_ptr<Pattern> loopOf(const LoadedPreset& preset, std::int64_t loop) {
    auto pattern = std::make_unique<Pattern>();
    const auto scratch = std::make_unique<Scratch>();
    compile(preset.settings(), loop, *pattern, *scratch);
    return pattern;
}

double loopBeats(const LoadedPreset& preset) {
    const auto pattern = loopOf(preset, 0);
    return pattern->length * stepLength(*pattern, preset.params.rate());
}

// Every preset's loop is a whole number of beats, so a bar line holds it: a count of beats
// other than 2, 3, 4 or 8 is a preset about an odd length that says so.
TEST(FactoryBank, EachLoopHoldsItsBeats) {
    const std::map<std::string, double> beatsOf = {
        {"Marching/Basel Reveille", 2},
        {"Marching/Flam Accent Cadence", 4},
        {"Marching/Paradiddle Street Beat", 4},
        {"Marching/Ratamacue Cadence", 2},
        {"Marching/Second Line", 8},
        {"Marching/Seventeen Stroke Roll-Off", 8},
        {"Marching/Swiss Triplet Run", 4},
        {"Marching/Tenor Sweeps", 2},
        {"Jazz/Bebop Comping", 8},
        {"Jazz/Brush Waltz", 3},
        {"Jazz/Ride Swing Comping", 4},
        {"Jazz/Ride Triplets", 2},
        {"Jazz/Side Stick Ballad", 4},
        {"Jazz/Trading Fours", 8},
        {"Funk and Soul/Clap Back", 4},
        {"Funk and Soul/Gallop Funk", 2},
        {"Funk and Soul/Ghost Note Groove", 4},
        {"Funk and Soul/Half-Time Shuffle", 4},
        {"Funk and Soul/Linear Sixteenths", 4},
        {"Funk and Soul/Paradiddle with Feet", 2},
        {"Funk and Soul/Soul Shuffle", 4},
        {"Rock and Pop/Double Stroke Drive", 4},
        {"Rock and Pop/Five Stroke Fills", 4},
        {"Rock and Pop/Floor Tom Gallop", 4},
        {"Rock and Pop/Hat Eighths", 4},
        {"Rock and Pop/One Drop", 4},
        {"Rock and Pop/Power Ballad Flams", 8},
        {"Rock and Pop/Rock Beat", 4},
        {"Rock and Pop/Six Stroke Tom Fill", 2},
        {"Afro-Cuban and Latin/Bembé", 4},
        {"Afro-Cuban and Latin/Bongo Martillo", 4},
        {"Afro-Cuban and Latin/Cinquillo Timbales", 2},
        {"Afro-Cuban and Latin/Cáscara", 8},
        {"Afro-Cuban and Latin/Mambo Bell", 4},
        {"Afro-Cuban and Latin/Rumba Clave and Cinquillo", 4},
        {"Afro-Cuban and Latin/Son Clave", 4},
        {"Afro-Cuban and Latin/Son Clave 2-3", 4},
        {"Afro-Cuban and Latin/Songo", 4},
        {"Afro-Cuban and Latin/Tresillo Congas", 2},
        {"Brazil/Baião", 2},
        {"Brazil/Bossa Nova Kit", 8},
        {"Brazil/Bossa Side Stick", 8},
        {"Brazil/Partido Alto", 4},
        {"Brazil/Samba Agogo", 4},
        {"Brazil/Samba Caixa", 2},
        {"Brazil/Surdo Tresillo", 4},
        {"West Africa/Bell and Congas", 4},
        {"West Africa/Ewe Bell", 4},
        {"West Africa/Hand Drum Triplets", 4},
        {"Central & South Africa/Aka Polyrhythm", 8},
        {"Central & South Africa/Diketo", 8},
        {"Middle East/Aksak Nine", 9},
        {"Middle East/Baladi", 4},
        {"Middle East/Curcuna Ten", 5},
        {"Middle East/Düyek", 4},
        {"Middle East/Maqsum", 4},
        {"Middle East/Masmoudi", 8},
        {"Middle East/Saidi", 4},
        {"Middle East/Semai", 3},
        {"Middle East/Sofyan into Maqsum", 8},
        {"Middle East/Türk Aksağı", 5},
        {"Balkan/Daychovo", 9},
        {"Balkan/Kopanitsa", 11},
        {"Balkan/Lesnoto", 7},
        {"Balkan/Paidushko", 5},
        {"Balkan/Rachenitsa", 7},
        {"Balkan/Rachenitsa Flams", 7},
        {"South India/Adi Tala", 8},
        {"South India/Khanda Ata", 14},
        {"South India/Khanda Konnakol", 2},
        {"South India/Misra Jhampa", 10},
        {"South India/Misra Konnakol", 2},
        {"South India/Rupaka Tala", 6},
        {"South India/Tisra Triputa", 7},
        {"Practice/Double Strokes", 2},
        {"Practice/Drags", 2},
        {"Practice/Five Stroke Rolls", 2},
        {"Practice/Flam Accents", 2},
        {"Practice/Flam Taps", 2},
        {"Practice/Flams", 2},
        {"Practice/Moving Accent", 16},
        {"Practice/Nine Stroke Rolls", 4},
        {"Practice/Ratamacues", 2},
        {"Practice/Rudiment Chain", 4},
        {"Practice/Seven Stroke Rolls", 2},
        {"Practice/Single Paradiddle", 2},
        {"Practice/Single Strokes", 2},
        {"Experimental/Clapping Music", 4},
        {"Experimental/Fibonacci Word", 7},
        {"Experimental/Golden Primes", 15},
        {"Experimental/Kotekan Interlock", 4},
        {"Experimental/Mutant Paradiddle", 4},
        {"Experimental/Noh Sketch", 8},
        {"Experimental/Reversed Ratamacue", 4},
        {"Experimental/Thue-Morse Toms", 4},
    };
    std::set<std::string> seen;
    for (const FactoryPreset& p : factoryPresets()) {
        const std::string key = keyOf(p);
        seen.insert(key);
        const auto found = beatsOf.find(key);
        if (found == beatsOf.end()) {
            ADD_FAILURE() << key << " has no expected length";
            continue;
        }
        EXPECT_EQ(loopBeats(*load(p)), found->second) << key;
    }
    for (const auto& [key, beats] : beatsOf)
        EXPECT_TRUE(seen.contains(key)) << key << " is not in the bank";
}

// Onsets of one loop as written, in steps of 1/grid beat, by MIDI key: main strokes only (no
// graces, buzz bounces, swing or humanisation), as a drummer reads a timeline off the page.
using Onsets = std::map<int, std::vector<int>>;

Onsets writtenOnsets(const LoadedPreset& preset, int grid) {
    const auto pattern = loopOf(preset, 0);
    const double step = stepLength(*pattern, preset.params.rate());
    const Keys keys = voiceKeys(preset.params);
    Onsets onsets;
    for (int i = 0; i < pattern->length; ++i) {
        const Slot& slot = pattern->slots[i];
        for (int k = 0; k < slot.count; ++k) {
            const Stroke& stroke = slot.strokes[k];
            if (stroke.grace > 0) continue;
            const double at = (i + static_cast<double>(stroke.pos) / stroke.div) * step * grid;
            EXPECT_NEAR(at, std::round(at), 1e-9)
                << "an onset off the grid of 1/" << grid << " beat";
            std::vector<int>& onKey = onsets[keys.notes[stroke.voice]];
            const int onset = static_cast<int>(std::round(at));
            if (onKey.empty() || onKey.back() != onset) onKey.push_back(onset);
        }
    }
    return onsets;
}

// The named timelines and the kit grooves play their standard onsets, each instrument on its
// own key: a clave all on the claves, the backbeat on the snare, the kick where the groove has it.
TEST(FactoryBank, TimelinesAndGroovesPlayTheirOnsetsOnTheirDrums) {
    const struct {
        const char* key;
        int grid; // steps per beat of the onsets below
        Onsets onsets;
    } cases[] = {
        // Claves, bells and hand drums: 75 claves, 56 cowbell, 67/68 agogo, 63/64 congas.
        {"Afro-Cuban and Latin/Son Clave", 4, {{75, {0, 3, 6, 10, 12}}}},
        {"Afro-Cuban and Latin/Son Clave 2-3", 4, {{75, {2, 4, 8, 11, 14}}}},
        {"Afro-Cuban and Latin/Rumba Clave and Cinquillo",
         4,
         {{75, {0, 3, 7, 10, 12}}, {56, {0, 2, 3, 5, 6, 8, 10, 11, 13, 14}}}},
        {"Afro-Cuban and Latin/Mambo Bell", 4, {{75, {0, 3, 6, 10, 12}}, {56, {0, 4, 8, 12}}}},
        {"Afro-Cuban and Latin/Bembé", 3, {{56, {0, 2, 4, 5, 7, 9, 11}}, {36, {0, 3, 6, 9}}}},
        {"Afro-Cuban and Latin/Cáscara",
         2,
         {{37, {0, 2, 4, 5, 7, 8, 10, 11, 13, 15}}, {75, {2, 4, 8, 11, 14}}, {36, {11}}}},
        {"Afro-Cuban and Latin/Songo", 2, {{56, {0, 2, 4, 6}}, {37, {1, 5, 7}}, {36, {3, 6}}}},
        {"Afro-Cuban and Latin/Tresillo Congas", 4, {{63, {0, 3, 6}}, {64, {1, 4, 6, 7}}}},
        {"Afro-Cuban and Latin/Cinquillo Timbales", 4, {{65, {0, 3, 6}}, {66, {2, 5}}}},
        {"Afro-Cuban and Latin/Bongo Martillo", 2, {{60, {0, 1, 2, 3, 4, 5, 7}}, {61, {6}}}},
        {"West Africa/Ewe Bell", 3, {{67, {0, 2, 4, 5, 7, 9, 11}}}},
        {"West Africa/Bell and Congas",
         3,
         {{67, {0, 2, 4, 5, 7, 9, 11}}, {63, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}},
        {"West Africa/Hand Drum Triplets",
         3,
         {{67, {0, 2, 4, 5, 7, 9, 11}}, {64, {3, 4, 5, 9, 10, 11}}}},
        {"Central & South Africa/Aka Polyrhythm",
         3,
         {{76, {0, 3, 5, 7, 9, 11, 14, 16, 18, 20, 22}}}},
        {"Brazil/Partido Alto", 4, {{76, {1, 4, 6, 8, 11, 13}}}},
        {"Brazil/Samba Agogo", 4, {{68, {0, 4, 8}}, {67, {1, 6, 11, 13}}}},
        {"Brazil/Bossa Side Stick", 2, {{37, {0, 3, 6, 10, 13}}}},
        {"Brazil/Surdo Tresillo", 2, {{43, {0, 6}}, {41, {3}}}},
        // Usuls and Arabic rhythms: dum on the kick (36), tek and ka on the drums.
        {"Middle East/Maqsum", 2, {{36, {0, 4}}, {60, {1, 3, 6}}}},
        {"Middle East/Baladi", 2, {{36, {0, 1, 4}}, {60, {3, 6}}}},
        {"Middle East/Saidi", 2, {{36, {0, 3, 4}}, {60, {1, 6}}}},
        {"Middle East/Masmoudi", 2, {{36, {0, 2, 8}}, {60, {6, 12}}, {61, {14, 15}}}},
        {"Middle East/Sofyan into Maqsum", 2, {{36, {0, 8, 12}}, {63, {4, 9, 11, 14}}, {64, {6}}}},
        {"Middle East/Semai", 1, {{36, {0}}, {60, {1}}, {61, {2}}}},
        {"Middle East/Düyek", 2, {{36, {0, 4}}, {63, {1, 3}}, {64, {6}}}},
        {"Middle East/Aksak Nine",
         2,
         {{36, {0, 4, 9, 13}}, {60, {2, 6, 11, 15}}, {61, {3, 8, 12, 17}}}},
        {"Middle East/Curcuna Ten", 2, {{36, {0, 5}}, {63, {3, 7}}, {64, {2, 9}}}},
        {"Middle East/Türk Aksağı", 2, {{36, {0, 5}}, {60, {2, 7}}, {61, {4, 9}}}},
        // Balkan dances: the strong beat of each group on the one drum, every cycle alike.
        {"Balkan/Rachenitsa", 2, {{38, {0, 2, 4, 7, 9, 11}}, {37, {1, 3, 5, 6, 8, 10, 12, 13}}}},
        {"Balkan/Daychovo",
         2,
         {{48, {0, 2, 4, 6, 9, 11, 13, 15}}, {45, {1, 3, 5, 7, 8, 10, 12, 14, 16, 17}}}},
        // On the tapan: the mallet (36) on each group, the switch (37) between.
        {"Balkan/Paidushko", 2, {{36, {0, 2, 5, 7}}, {37, {1, 3, 4, 6, 8, 9}}}},
        {"Balkan/Lesnoto", 2, {{36, {0, 3, 5, 7, 10, 12}}, {37, {1, 2, 4, 6, 8, 9, 11, 13}}}},
        // Talas: the beat of each anga on the high drum, the counts on the low one.
        {"South India/Adi Tala", 1, {{48, {0, 4, 6}}, {45, {1, 2, 3, 5, 7}}}},
        {"South India/Tisra Triputa", 1, {{48, {0, 3, 5}}, {45, {1, 2, 4, 6}}}},
        {"South India/Rupaka Tala", 1, {{43, {0, 2}}, {41, {1, 3, 4, 5}}}},
        {"South India/Misra Jhampa", 1, {{48, {0, 7, 8}}, {45, {1, 2, 3, 4, 5, 6, 9}}}},
        {"South India/Khanda Konnakol", 5, {{60, {0, 2, 4, 5, 7, 9}}, {61, {1, 3, 6, 8}}}},
        {"South India/Khanda Ata",
         1,
         {{63, {0, 5, 10, 12}}, {64, {1, 2, 3, 4, 6, 7, 8, 9, 11, 13}}}},
        // Kit grooves: 42 hat, 38 snare, 37 side stick, 36 kick, 51 ride, 44 hat foot.
        {"Rock and Pop/Rock Beat",
         2,
         {{42, {0, 1, 2, 3, 4, 5, 6, 7}}, {38, {2, 6}}, {36, {0, 4, 5}}}},
        {"Rock and Pop/Double Stroke Drive",
         4,
         {{42, {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15}}, {38, {4, 12}}, {36, {0, 8, 10}}}},
        {"Rock and Pop/One Drop", 3, {{42, {0, 2, 3, 5, 6, 8, 9, 11}}, {37, {6}}, {36, {6}}}},
        {"Funk and Soul/Half-Time Shuffle",
         3,
         {{42, {0, 2, 3, 5, 6, 8, 9, 11}}, {38, {1, 4, 6, 7, 10}}, {36, {0, 5}}}},
        {"Funk and Soul/Soul Shuffle",
         3,
         {{42, {0, 2, 3, 5, 6, 8, 9, 11}}, {38, {1, 3, 4, 7, 9, 10}}, {36, {0, 6, 8}}}},
        {"Funk and Soul/Ghost Note Groove",
         4,
         {{42, {0, 2, 4, 6, 8, 10, 12, 14}}, {38, {3, 4, 5, 9, 12, 15}}, {36, {0, 7, 8, 10}}}},
        {"Funk and Soul/Linear Sixteenths",
         4,
         {{42, {0, 3, 6, 9, 12, 14}}, {38, {1, 4, 7, 10, 13}}, {36, {2, 5, 8, 11, 15}}}},
        {"Afro-Cuban and Latin/Songo", 2, {{56, {0, 2, 4, 6}}, {37, {1, 5, 7}}, {36, {3, 6}}}},
        {"Brazil/Bossa Nova Kit",
         2,
         {{42, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
          {37, {0, 3, 6, 10, 13}},
          {36, {0, 3, 4, 7, 8, 11, 12, 15}}}},
        {"Brazil/Baião", 4, {{80, {0, 1, 2, 3, 4, 5, 6, 7}}, {37, {2, 6}}, {36, {0, 3, 4}}}},
        {"Marching/Second Line",
         2,
         {{38, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}, {36, {0, 3, 8, 15}}}},
        {"Jazz/Ride Swing Comping", 2, {{51, {0, 2, 3, 4, 6, 7}}, {44, {2, 6}}, {38, {3}}}},
        {"Jazz/Bebop Comping",
         3,
         {{51, {0, 3, 5, 6, 9, 11, 12, 15, 17, 18, 21, 23}},
          {44, {3, 9, 15, 21}},
          {38, {2, 8, 20, 23}}}},
        {"Jazz/Side Stick Ballad",
         2,
         {{42, {0, 1, 2, 3, 4, 5, 6, 7}}, {37, {2, 6}}, {36, {0, 4, 5}}}},
        {"Jazz/Brush Waltz", 2, {{38, {0, 2, 3, 4}}}},
    };
    std::map<std::string, const FactoryPreset*> byKey;
    for (const FactoryPreset& p : factoryPresets())
        byKey[keyOf(p)] = &p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (!byKey.contains(c.key)) {
            ADD_FAILURE() << "no such preset";
            continue;
        }
        EXPECT_EQ(writtenOnsets(*load(*byKey[c.key]), c.grid), c.onsets);
    }
}

// The notes of loops 0 .. loops-1 with the preset's timing and keys at 120 bpm.
std::vector<NoteEvent> notesOf(const LoadedPreset& preset, int loops) {
    Timing timing;
    Keys keys;
    fillTimingAndKeys(preset.params, 120.0, timing, keys);
    return render(preset.settings(), timing, keys, loops);
}

bool sameNotes(const std::vector<NoteEvent>& a, const std::vector<NoteEvent>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.beat == y.beat && x.note == y.note && x.velocity == y.velocity;
    });
}

// A preset that promises change (Evolve, Drift) plays its second loop otherwise than its first.
TEST(FactoryBank, PresetsThatPromiseChangeChangeEveryLoop) {
    int changing = 0;
    for (const FactoryPreset& p : factoryPresets()) {
        const auto preset = load(p);
        if (preset->params.get(kParamEvolve) == 0 && preset->params.get(kParamDrift) == 0) continue;
        ++changing;
        const auto first = loopOf(*preset, 0), second = loopOf(*preset, 1);
        const bool same = std::equal(
            first->slots, first->slots + first->length, second->slots,
            [](const Slot& a, const Slot& b) { return std::memcmp(&a, &b, sizeof a) == 0; });
        EXPECT_FALSE(same) << keyOf(p) << " plays loop 1 as loop 0";
    }
    EXPECT_GT(changing, 0);
}

// The moving accent moves within its loop: bar by bar, the accent falls on the first, second,
// third, then fourth sixteenth of every beat.
TEST(FactoryBank, TheMovingAccentMovesANoteLaterEachBar) {
    for (const FactoryPreset& p : factoryPresets()) {
        if (keyOf(p) != "Practice/Moving Accent") continue;
        const auto pattern = loopOf(*load(p), 0);
        ASSERT_EQ(pattern->perBeat, 4);
        ASSERT_EQ(pattern->length, 64);
        for (int i = 0; i < pattern->length; ++i) {
            const bool accented =
                pattern->slots[i].count > 0 && pattern->slots[i].strokes[0].level == kAccent;
            EXPECT_EQ(accented, i % 4 == i / 16) << "sixteenth " << i;
        }
        return;
    }
    FAIL() << "no Practice/Moving Accent";
}

// Blend A where card B holds the same library rudiment as card A: the way a preset says it plays
// one rudiment plainly, though the default blend (Hocket) of a rudiment with itself sounds the
// same.
bool playsItsRudimentAlone(const LoadedPreset& preset) {
    const Settings s = preset.settings();
    return s.blend == kBlendA && !s.customA && !s.customB && s.rudimentA == s.rudimentB;
}

// Every value a preset holds other than its default makes a difference: set back to its
// default, the preset plays other notes. The set-up parameters are the user's, not the preset's.
TEST(FactoryBank, EveryHeldValueChangesTheNotes) {
    for (const FactoryPreset& p : factoryPresets()) {
        const auto preset = load(p);
        const std::vector<NoteEvent> notes = notesOf(*preset, 4);
        for (std::uint32_t id = 0; id < kParamCount; ++id) {
            const double held = preset->params.get(id);
            if (isSetupParam(id) || held == kParamDescs[id].defaultValue) continue;
            if (id == kParamBlend && playsItsRudimentAlone(*preset)) continue;
            const auto reset = load(p);
            applyParam(reset->params, id, kParamDescs[id].defaultValue);
            EXPECT_FALSE(sameNotes(notesOf(*reset, 4), notes))
                << keyOf(p) << ": " << kParamDescs[id].name << " changes nothing";
        }
    }
}

// Every preset can be written as a drum sheet, its changing loops included.
TEST(FactoryBank, EveryPresetWritesASheet) {
    for (const FactoryPreset& p : factoryPresets()) {
        const auto preset = load(p);
        const Sheet sheet = sheetOf(preset->params, preset->settings(), 120.0, 2);
        EXPECT_EQ(sheet.error, "") << keyOf(p);
        EXPECT_NE(sheet.xml.find("<score-partwise"), std::string::npos) << keyOf(p);
    }
}

} // namespace
} // namespace plok
