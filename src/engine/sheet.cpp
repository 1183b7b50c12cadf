#include "engine/sheet.h"

#include "engine/compiler.h"
#include "engine/drum_names.h"
#include "engine/export.h"
#include "engine/sheet_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>

namespace plok {
namespace {

using sheet::Hit;
using sheet::Item;
using sheet::kFeetLayer;
using sheet::kHandsLayer;
using sheet::Measure;
using sheet::Moment;

// The text goes out in pieces of about this many bytes: a long sheet runs to tens of megabytes,
// which the writer never holds whole.
constexpr std::size_t kPieceBytes = 64 * 1024;

// Where a key sits on the five-line staff (0 the bottom line, 1 the space above, ...) and its
// notehead, after the common drum-set key: kick in the bottom space, snare in the third, toms
// between and above, cymbals, hi-hats and cowbell with x noteheads above.
struct Place {
    int position;
    const char* head;
};

Place basePlace(std::int32_t key) {
    switch (key) {
    case 35:
        return {0, "normal"}; // Acoustic Bass Drum
    case 36:
        return {1, "normal"}; // Bass Drum 1
    case 37:
        return {5, "x"}; // Side Stick
    case 38:
        return {5, "normal"}; // Acoustic Snare
    case 39:
        return {5, "diamond"}; // Hand Clap
    case 40:
        return {5, "normal"}; // Electric Snare
    case 41:
        return {2, "normal"}; // Low Floor Tom
    case 42:
        return {9, "x"}; // Closed Hi-Hat
    case 43:
        return {3, "normal"}; // High Floor Tom
    case 44:
        return {-1, "x"}; // Pedal Hi-Hat
    case 45:
        return {4, "normal"}; // Low Tom
    case 46:
        return {9, "circle-x"}; // Open Hi-Hat
    case 47:
        return {6, "normal"}; // Low-Mid Tom
    case 48:
        return {7, "normal"}; // Hi-Mid Tom
    case 49:
        return {10, "x"}; // Crash Cymbal 1
    case 50:
        return {8, "normal"}; // High Tom
    case 51:
        return {8, "x"}; // Ride Cymbal 1
    case 52:
        return {11, "x"}; // Chinese Cymbal
    case 53:
        return {8, "diamond"}; // Ride Bell
    case 54:
        return {7, "x"}; // Tambourine
    case 55:
        return {11, "circle-x"}; // Splash Cymbal
    case 56:
        return {10, "triangle"}; // Cowbell
    case 57:
        return {12, "x"}; // Crash Cymbal 2
    case 59:
        return {8, "circle-x"}; // Ride Cymbal 2
    case 60:
        return {7, "normal"}; // Hi Bongo
    case 61:
        return {5, "normal"}; // Low Bongo
    case 62:
        return {6, "x"}; // Mute Hi Conga
    case 63:
        return {6, "normal"}; // Open Hi Conga
    case 64:
        return {3, "normal"}; // Low Conga
    case 65:
        return {7, "normal"}; // High Timbale
    case 66:
        return {5, "normal"}; // Low Timbale
    case 67:
        return {9, "triangle"}; // High Agogo
    case 68:
        return {7, "triangle"}; // Low Agogo
    case 75:
        return {6, "x"}; // Claves
    case 76:
        return {7, "triangle"}; // Hi Wood Block
    case 77:
        return {5, "triangle"}; // Low Wood Block
    default:
        return {key >= 60 ? 7 : 5, "x"};
    }
}

// Each key used, with its own place: a key whose place another key already took moves up the
// staff to the next free one, so that every key reads apart from the others.
std::map<std::int32_t, Place> placesOf(const std::vector<std::vector<Moment>>& store) {
    std::map<std::int32_t, Place> places;
    auto use = [&places](const std::vector<Hit>& hits) {
        for (const Hit& hit : hits)
            places.emplace(hit.key, Place{});
    };
    for (const auto& moments : store)
        for (const Moment& m : moments) {
            use(m.hits);
            for (const auto& grace : m.graces)
                use(grace);
        }
    std::vector<Place> taken;
    for (auto& [key, place] : places) {
        place = basePlace(key);
        auto isTaken = [&taken](const Place& p) {
            return std::any_of(taken.begin(), taken.end(), [&p](const Place& t) {
                return t.position == p.position && std::string_view(t.head) == p.head;
            });
        };
        while (isTaken(place))
            ++place.position;
        taken.push_back(place);
    }
    return places;
}

void escaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

std::string number(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

const char* typeName(int exponent) {
    static const char* const kNames[] = {"1024th", "512th",  "256th",   "128th", "64th", "32nd",
                                         "16th",   "eighth", "quarter", "half",  "whole"};
    return kNames[std::clamp(exponent + 8, 0, 10)];
}

std::string instrumentId(std::int32_t key) {
    return "P1-I" + std::to_string(key + 1);
}

void writePartList(std::string& out, const std::map<std::int32_t, Place>& places) {
    out += "  <part-list>\n    <score-part id=\"P1\">\n      <part-name>Drums</part-name>\n";
    for (const auto& [key, place] : places) {
        out += "      <score-instrument id=\"" + instrumentId(key) + "\"><instrument-name>";
        escaped(out, drumName(key));
        out += "</instrument-name></score-instrument>\n";
    }
    for (const auto& [key, place] : places)
        out += "      <midi-instrument id=\"" + instrumentId(key) +
               "\"><midi-channel>10</midi-channel><midi-unpitched>" + std::to_string(key + 1) +
               "</midi-unpitched></midi-instrument>\n";
    out += "    </score-part>\n  </part-list>\n";
}

// R, L or both for the hands that strike these keys; empty when no hand does.
std::string sticking(const std::vector<Hit>& hits) {
    bool right = false, left = false;
    for (const Hit& hit : hits)
        right = right || hit.right, left = left || hit.left;
    return right && left ? "R+L" : right ? "R" : left ? "L" : "";
}

// The sticking under a chord: its graces' hands in small letters, then its own ("lR", "rrL").
// Notation programs hang no text on a grace note, so the chord carries its graces' letters.
std::string stickingWithGraces(const Item& item, const std::vector<Item>& items,
                               std::size_t index) {
    std::string graces;
    for (std::size_t i = index; i > 0 && items[i - 1].grace; --i) {
        std::string hands = sticking(*items[i - 1].hits);
        for (char& c : hands)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        graces.insert(0, hands);
    }
    // A buzz is "z" after its hand, as drummers write it under a buzz roll ("Rz").
    const bool buzz = std::any_of(item.hits->begin(), item.hits->end(), [](const Hit& hit) {
        return hit.buzz && (hit.right || hit.left);
    });
    return graces + sticking(*item.hits) + (buzz ? "z" : "");
}

// What the notes of a key repeat: its place on the staff, its instrument and its notehead.
struct KeyText {
    std::string unpitched;
    std::string instrument;
    std::string_view head;
};

std::vector<KeyText> keyTexts(const std::map<std::int32_t, Place>& places) {
    static const char* const kSteps = "CDEFGAB";
    std::vector<KeyText> texts(128);
    for (const auto& [key, place] : places) {
        const int diatonic = 4 * 7 + 2 + place.position; // position 0 is E4
        KeyText& text = texts[static_cast<std::size_t>(key)];
        text.unpitched = std::string("<unpitched><display-step>") + kSteps[diatonic % 7] +
                         "</display-step><display-octave>" + std::to_string(diatonic / 7) +
                         "</display-octave></unpitched>";
        text.instrument = "<instrument id=\"" + instrumentId(key) + "\"/>";
        text.head = place.head;
    }
    return texts;
}

void putNumber(std::string& out, std::int64_t value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void writeItem(std::string& out, const std::vector<Item>& items, std::size_t index, int layer,
               std::int64_t divisions, const std::vector<KeyText>& keys) {
    const Item& item = items[index];
    const std::size_t notes = item.hits ? item.hits->size() : 1;
    for (std::size_t k = 0; k < notes; ++k) {
        const Hit* hit = item.hits ? &(*item.hits)[k] : nullptr;
        const KeyText* key = hit ? &keys[static_cast<std::size_t>(hit->key)] : nullptr;
        out += "      <note>";
        if (item.grace) out += "<grace slash=\"yes\"/>";
        if (k > 0) out += "<chord/>";
        out += key ? key->unpitched : "<rest/>";
        if (!item.grace) {
            out += "<duration>";
            putNumber(out, item.units * (divisions / item.perQuarter));
            out += "</duration>";
        }
        if (key) out += key->instrument;
        out += layer == kHandsLayer ? "<voice>1</voice><type>" : "<voice>2</voice><type>";
        out += typeName(item.value.exponent);
        out += "</type>";
        for (int d = 0; d < item.value.dots; ++d)
            out += "<dot/>";
        if (item.actual != 0) {
            out += "<time-modification><actual-notes>";
            putNumber(out, item.actual);
            out += "</actual-notes><normal-notes>";
            putNumber(out, item.normal);
            out += "</normal-notes></time-modification>";
        }
        if (key) {
            out += layer == kHandsLayer ? "<stem>up</stem>" : "<stem>down</stem>";
            const bool ghost = !item.grace && hit->level == kGhost;
            if (ghost || key->head != "normal") {
                out += ghost ? "<notehead parentheses=\"yes\">" : "<notehead>";
                out += key->head;
                out += "</notehead>";
            }
        }
        if (k == 0 && item.beam) {
            out += "<beam number=\"1\">";
            out += item.beam;
            out += "</beam>";
        }
        const bool tuplet = k == 0 && (item.tupletStart || item.tupletStop);
        const bool buzz = hit && !item.grace && hit->buzz;
        const bool accent = hit && !item.grace && hit->level == kAccent;
        if (tuplet || buzz || accent) {
            out += "<notations>";
            if (k == 0 && item.tupletStart) out += "<tuplet type=\"start\" bracket=\"yes\"/>";
            if (k == 0 && item.tupletStop) out += "<tuplet type=\"stop\"/>";
            // Three slashes on the stem: the buzz roll's mark every notation program draws.
            if (buzz) out += "<ornaments><tremolo type=\"single\">3</tremolo></ornaments>";
            if (accent) out += "<articulations><accent/></articulations>";
            out += "</notations>";
        }
        if (k == 0 && item.hits && !item.grace) {
            const std::string hands = stickingWithGraces(item, items, index);
            if (!hands.empty()) {
                out += "<lyric number=\"1\"><syllabic>single</syllabic><text>";
                out += hands;
                out += "</text></lyric>";
            }
        }
        out += "</note>\n";
    }
}

// A loop's start inside a measure: a small number above the staff, offset from the note
// written next when no note starts with the loop.
void writeLoopMark(std::string& out, int loop, std::int64_t offset) {
    out += "      <direction placement=\"above\"><direction-type><words font-size=\"8\">loop ";
    putNumber(out, loop);
    out += "</words></direction-type>";
    if (offset != 0) {
        out += "<offset>";
        putNumber(out, offset);
        out += "</offset>";
    }
    out += "<voice>1</voice></direction>\n";
}

// The length of the note at index, or of the note its graces lead into.
std::int64_t noteLength(const std::vector<Item>& items, std::size_t index, std::int64_t divisions) {
    while (index + 1 < items.size() && items[index].grace)
        ++index;
    return items[index].units * (divisions / items[index].perQuarter);
}

// The hands' layer of a measure, each loop that starts in it marked at its place.
void writeHands(std::string& out, const Measure& measure, std::int64_t divisions,
                const std::vector<KeyText>& keys) {
    const std::vector<Item>& items = measure.layers[kHandsLayer];
    std::size_t mark = 0;
    std::int64_t at = 0; // where the next item starts, in divisions
    for (std::size_t k = 0; k < items.size(); ++k) {
        const bool leads = k == 0 || !items[k - 1].grace; // no grace of the same note before it
        if (leads) {
            const std::int64_t end = at + noteLength(items, k, divisions);
            for (; mark < measure.loopMarks.size(); ++mark) {
                const sheet::LoopMark& loop = measure.loopMarks[mark];
                const std::int64_t loopAt = loop.at * (divisions / loop.perQuarter);
                if (loopAt >= end) break;
                writeLoopMark(out, loop.loop, loopAt - at);
            }
        }
        writeItem(out, items, k, kHandsLayer, divisions, keys);
        if (!items[k].grace) at += items[k].units * (divisions / items[k].perQuarter);
    }
}

// Swing as it plays: every second step of each loop late by a share of a step. Where such a
// step falls on a beat (three, five or seven steps to the beat, or a loop of an odd length) the
// instruction says so, as a reader would otherwise swing the beat's second step only.
std::string swingText(double swing, bool delaysABeat) {
    const std::string percent = number(std::round(swing * 1000.0) / 10.0) + " %";
    return "Swing " + percent + ": every 2nd step" + (delaysABeat ? " of each loop" : "") +
           " late by " + percent + " of a step" + (delaysABeat ? ", some of them on the beat" : "");
}

void writeHeading(std::string& out, const SheetInfo& info, bool swingDelaysABeat) {
    out += "      <direction placement=\"above\"><direction-type><metronome><beat-unit>quarter"
           "</beat-unit><per-minute>" +
           number(info.bpm) + "</per-minute></metronome></direction-type><sound tempo=\"" +
           number(info.bpm) + "\"/></direction>\n";
    if (info.swing > 0.0)
        out += "      <direction placement=\"above\"><direction-type><words>" +
               swingText(info.swing, swingDelaysABeat) + "</words></direction-type></direction>\n";
}

std::int64_t lengthOf(const std::vector<Item>& items, std::int64_t divisions) {
    std::int64_t length = 0;
    for (const Item& item : items)
        length += item.units * (divisions / item.perQuarter);
    return length;
}

} // namespace

std::string writeSheet(const std::vector<Pattern>& loops, const SheetInfo& info,
                       const TextSink& put) {
    sheet::Layout layout;
    if (std::string error = sheet::layOut(loops, info.rate, info.keys, layout); !error.empty())
        return error;
    const std::vector<Measure>& measures = layout.measures;
    const std::int64_t divisions = layout.divisions;
    const auto places = placesOf(layout.moments);
    const std::vector<KeyText> keys = keyTexts(places);

    // One piece is filled, handed over and refilled: its memory stays the same and close at hand.
    std::string out;
    out.reserve(2 * kPieceBytes);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
           "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
           "<score-partwise version=\"3.1\">\n  <movement-title>";
    escaped(out, info.title);
    out += "</movement-title>\n  <identification><encoding><software>PLOK</software></encoding>"
           "</identification>\n";
    writePartList(out, places);
    out += "  <part id=\"P1\">\n";
    for (std::size_t i = 0; i < measures.size(); ++i) {
        const Measure& measure = measures[i];
        out += "    <measure number=\"" + std::to_string(i + 1) + "\">\n";
        const bool newTime = i == 0 || measures[i - 1].beats != measure.beats ||
                             measures[i - 1].beatType != measure.beatType;
        if (i == 0 || newTime) {
            out += "      <attributes>";
            if (i == 0) out += "<divisions>" + std::to_string(divisions) + "</divisions>";
            if (i == 0) out += "<key><fifths>0</fifths></key>";
            out += "<time><beats>" + std::to_string(measure.beats) + "</beats><beat-type>" +
                   std::to_string(measure.beatType) + "</beat-type></time>";
            if (i == 0)
                out += "<clef><sign>percussion</sign></clef><staff-details><staff-lines>5"
                       "</staff-lines></staff-details>";
            out += "</attributes>\n";
        }
        if (i == 0) writeHeading(out, info, layout.swingDelaysABeat);
        writeHands(out, measure, divisions, keys);
        if (measure.feet) {
            out += "      <backup><duration>" +
                   std::to_string(lengthOf(measure.layers[kHandsLayer], divisions)) +
                   "</duration></backup>\n";
            for (std::size_t k = 0; k < measure.layers[kFeetLayer].size(); ++k)
                writeItem(out, measure.layers[kFeetLayer], k, kFeetLayer, divisions, keys);
        }
        if (i + 1 == measures.size())
            out += "      <barline location=\"right\"><bar-style>light-heavy</bar-style>"
                   "</barline>\n";
        else if (measure.loopAtEnd)
            out += "      <barline location=\"right\"><bar-style>dashed</bar-style>"
                   "</barline>\n";
        out += "    </measure>\n";
        if (out.size() >= kPieceBytes) {
            if (!put(out)) return {};
            out.clear();
        }
    }
    out += "  </part>\n</score-partwise>\n";
    put(out);
    return {};
}

Sheet writeSheet(const std::vector<Pattern>& loops, const SheetInfo& info) {
    Sheet sheet;
    sheet.error = writeSheet(loops, info, [&sheet](std::string_view piece) {
        sheet.xml += piece;
        return true;
    });
    if (!sheet.error.empty()) sheet.xml.clear();
    return sheet;
}

std::string sheetOf(const Params& params, const Settings& settings, double bpm, std::int32_t loops,
                    const TextSink& put, std::string_view presetName) {
    auto scratch = std::make_unique<Scratch>(); // tens of KB: not for a host thread's stack
    std::vector<Pattern> patterns(static_cast<std::size_t>(std::max(loops, 0)));
    if (!patterns.empty()) loadRudiments(settings, *scratch);
    for (std::size_t loop = 0; loop < patterns.size(); ++loop)
        compileLoaded(settings, static_cast<std::int64_t>(loop), patterns[loop], *scratch);
    const SheetInfo info{exportTitle(settings, presetName), bpm, params.rate(),
                         params.get(kParamSwing), voiceKeys(params)};
    return writeSheet(patterns, info, put);
}

Sheet sheetOf(const Params& params, const Settings& settings, double bpm, std::int32_t loops,
              std::string_view presetName) {
    Sheet sheet;
    const auto keep = [&sheet](std::string_view piece) {
        sheet.xml += piece;
        return true;
    };
    sheet.error = sheetOf(params, settings, bpm, loops, keep, presetName);
    if (!sheet.error.empty()) sheet.xml.clear();
    return sheet;
}

} // namespace plok
