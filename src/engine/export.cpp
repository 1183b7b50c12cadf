#include "engine/export.h"

#include "engine/hash.h"
#include "engine/library.h"
#include "engine/notation.h"
#include "engine/render.h"
#include "engine/smf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plok {
namespace {

// The accented letters of the library's names (two-byte UTF-8) and the letter each folds to.
struct Fold {
    unsigned char lead;
    unsigned char trail;
    char letter;
};
constexpr Fold kFolds[] = {
    {0xC4, 0x81, 'a'}, // ā
    {0xC5, 0x8D, 'o'}, // ō
    {0xC5, 0x9F, 's'}, // ş
    {0xC4, 0xB1, 'i'}, // ı
    {0xC4, 0x9F, 'g'}, // ğ
    {0xC3, 0xA8, 'e'}, // è
    {0xC3, 0xA9, 'e'}, // é
    {0xC3, 0xA7, 'c'}, // ç
    {0xC3, 0xB6, 'o'}, // ö
    {0xC3, 0x9C, 'u'}, // Ü
    {0xC3, 0xBC, 'u'}, // ü
};

char folded(unsigned char lead, unsigned char trail) {
    for (const Fold& f : kFolds)
        if (f.lead == lead && f.trail == trail) return f.letter;
    return 0;
}

std::string percent(double fraction) {
    return std::to_string(std::llround(fraction * 100.0));
}

const char* libraryName(std::int32_t index) {
    return kLibrary[std::clamp(index, 0, kLibrarySize - 1)].name;
}

} // namespace

std::string slug(std::string_view utf8) {
    std::string out;
    auto separate = [&out] {
        if (!out.empty() && out.back() != '-') out += '-';
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x80) {
            const char letter =
                i + 1 < utf8.size() ? folded(byte, static_cast<unsigned char>(utf8[i + 1])) : 0;
            if (letter) {
                out += letter;
                ++i;
            } else {
                separate();
            }
        } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
            out += static_cast<char>(byte);
        } else if (byte >= 'A' && byte <= 'Z') {
            out += static_cast<char>(byte - 'A' + 'a');
        } else {
            separate();
        }
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

namespace {

// An own rudiment's part of a file stem: "custom-" and 24 bits of a hash of its notation as
// written back from the pattern and its steps per beat (FNV-1a, then mixed), so the name stays
// the same on every machine and from one version to the next. Texts that differ only in
// spacing play alike and share the name.
std::string customSlug(const Pattern& custom) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : formatted(custom)) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    h = mix(h ^ static_cast<std::uint64_t>(std::max(custom.perBeat, 1)));
    char text[16];
    std::snprintf(text, sizeof text, "custom-%06x", static_cast<unsigned>(h >> 40));
    return text;
}

// A rudiment's part of a file stem: its library name, or its own rudiment's.
std::string rudimentSlug(const Pattern* custom, std::int32_t index) {
    return custom ? customSlug(*custom) : slug(libraryName(index));
}

// A rudiment's part of a title: its library name, or its own rudiment's notation.
std::string rudimentTitle(const Pattern* custom, std::int32_t index) {
    return custom ? formatted(*custom) : std::string(libraryName(index));
}

} // namespace

std::string fileStem(const Settings& s) {
    // Appended piece by piece: "_" + a temporary string trips GCC 12's -Wrestrict in Release.
    std::string stem = rudimentSlug(s.customA, s.rudimentA);
    auto add = [&stem](const char* tag, const std::string& value = {}) {
        stem += tag;
        stem += value;
    };
    if (s.blend == kBlendChop) {
        add("_chop");
    } else if (s.blend > kBlendA && s.blend < kBlendChop) {
        add("_", slug(kBlendNames[s.blend]));
        add("_", rudimentSlug(s.customB, s.rudimentB));
    }
    // The seed matters only where a random decision was made.
    bool random = false;
    if (s.blend == kBlendChimera || s.blend == kBlendMorph || s.blend == kBlendChop) {
        add("_", percent(s.amount));
        random = true;
    }
    if (s.mutate > 0.0) {
        add("_mut", percent(s.mutate));
        random = true;
    }
    if (random) add("_s", std::to_string(s.seed));
    if (s.phase != 0 || s.drift != 0) {
        add("_ph", std::to_string(s.phase));
        add("d", std::to_string(s.drift));
    }
    if (s.rotate != 0) add("_rot", std::to_string(s.rotate));
    if (s.reverse) add("_rev");
    if (s.invert) add("_inv");
    return stem;
}

std::string exportTitle(const Settings& s, std::string_view presetName) {
    std::string title;
    if (!presetName.empty()) {
        title = presetName;
        title += " \u2014 ";
    }
    title += rudimentTitle(s.customA, s.rudimentA);
    if (s.blend == kBlendChop) {
        title += " \u2013 Chop";
    } else if (s.blend > kBlendA && s.blend < kBlendChop) {
        title += " \u2013 ";
        title += kBlendNames[s.blend];
        title += " \u2013 ";
        title += rudimentTitle(s.customB, s.rudimentB);
    }
    return title;
}

ExportedFile renderExport(const Params& params, const CustomRudiments& customs, double bpm,
                          std::string_view presetName) {
    const Settings settings = withCustoms(params.settings(), customs);
    Timing timing;
    Keys keys;
    fillTimingAndKeys(params, bpm, timing, keys);
    const ExportShape shape = exportShape(params, bpm);
    const std::vector<NoteEvent> notes = render(settings, timing, keys, shape.loops);
    const std::string track = presetName.empty() ? "" : exportTitle(settings, presetName);
    return {fileStem(settings) + ".mid", toSmf(notes, shape.gate, shape.channel, bpm, track)};
}

} // namespace plok
