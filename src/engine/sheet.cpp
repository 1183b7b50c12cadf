#include "engine/sheet.h"

#include "engine/compiler.h"
#include "engine/drum_names.h"
#include "engine/library.h"
#include "engine/notation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>

namespace plok {
namespace {

// The finest value the sheet writes is a 1024th note: 256 to a quarter note.
constexpr std::int64_t kFinestPerQuarter = 256;
// Time units per beat beyond which a loop's sub-steps are too fine to count exactly.
constexpr std::int64_t kMostUnitsPerBeat = std::int64_t{1} << 30;
// The largest count of a quarter note the sheet writes: notation programs read it as a 32-bit
// number and multiply it up.
constexpr std::int64_t kMostDivisions = std::int64_t{1} << 20;
// The text goes out in pieces of about this many bytes: a long sheet runs to tens of megabytes,
// which the writer never holds whole.
constexpr std::size_t kPieceBytes = 64 * 1024;
// A loop of up to this many beats is one measure; a longer one is measures of 4/4 and the rest.
constexpr std::int64_t kLongestOneMeasure = 8;

// The two layers of a drum-set staff: the hands (and calls) with stems up, the feet with stems
// down. They are MusicXML voices 1 and 2.
constexpr int kHandsLayer = 0;
constexpr int kFeetLayer = 1;

int layerOf(std::uint8_t voice) {
    return voice == kKick ? kFeetLayer : kHandsLayer;
}

// One key struck at a moment: strokes of several voices on one key become one notehead.
struct Hit {
    std::int32_t key = 0;
    std::uint8_t level = kGhost; // the loudest of its strokes
    bool buzz = false;
    bool right = false; // the hands that play it, for the sticking
    bool left = false;
};

// What one layer strikes at one moment of a loop, with the grace chords that lead into it.
struct Moment {
    std::int64_t at = 0; // time units from the loop's start
    std::vector<Hit> hits;
    std::vector<std::vector<Hit>> graces; // earliest first
};

// A note value: 2^exponent quarter notes, with dots.
struct Value {
    int exponent = 0;
    int dots = 0;
};

// One note, chord or rest of a layer, as the sheet writes it.
struct Item {
    const std::vector<Hit>* hits = nullptr; // null for a rest
    bool grace = false;
    std::int64_t units = 0; // its length: units / perQuarter quarter notes (0 for graces)
    std::int64_t perQuarter = 1;
    Value value;
    int actual = 0; // the tuplet ratio actual:normal, 0 outside a tuplet
    int normal = 0;
    bool tupletStart = false;
    bool tupletStop = false;
    const char* beam = nullptr; // "begin", "continue", "end" or none
};

struct Measure {
    std::int64_t beats = 4; // the time signature beats / beatType
    std::int64_t beatType = 4;
    std::vector<Item> layers[2];
    bool feet = false; // the feet layer has a stroke in this measure
};

void insertHit(std::vector<Hit>& hits, const Stroke& stroke, std::int32_t key) {
    auto it = std::find_if(hits.begin(), hits.end(), [key](const Hit& h) { return h.key == key; });
    if (it == hits.end()) it = hits.insert(hits.end(), Hit{key});
    if (stroke.grace == 0) {
        it->level = std::max(it->level, stroke.level);
        it->buzz = it->buzz || stroke.buzz != 0;
    }
    it->right = it->right || stroke.voice == kRight;
    it->left = it->left || stroke.voice == kLeft;
}

std::int64_t lcm(std::int64_t a, std::int64_t b) {
    return a / std::gcd(a, b) * b;
}

std::int64_t largestPowerOfTwoUpTo(std::int64_t n) {
    std::int64_t p = 1;
    while (p * 2 <= n)
        p *= 2;
    return p;
}

int log2Of(std::int64_t powerOfTwo) {
    int e = 0;
    while ((std::int64_t{1} << e) < powerOfTwo)
        ++e;
    return e;
}

std::string fractionText(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t g = std::gcd(numerator, denominator);
    if (denominator / g == 1) return std::to_string(numerator / g);
    return std::to_string(numerator / g) + "/" + std::to_string(denominator / g);
}

// The timing of one loop in integer time units: every stroke of the loop starts on a unit.
struct Grid {
    std::int64_t perBeat = 1; // units in a beat (a quarter note)
    std::int64_t perStep = 1;
    std::int64_t perLoop = 0;
};

// The step-rate multiplier as a fraction steps / beats, exactly: the rates are halves and
// doubles.
bool rateFraction(double rate, std::int64_t& steps, std::int64_t& beats) {
    for (beats = 1; beats <= 64; beats *= 2) {
        const double scaled = rate * static_cast<double>(beats);
        if (scaled >= 1.0 && scaled <= 1024.0 && scaled == std::floor(scaled)) {
            steps = static_cast<std::int64_t>(scaled);
            return true;
        }
    }
    return false;
}

bool gridOf(const Pattern& pattern, double rate, Grid& grid, std::string& error) {
    std::int64_t rateSteps = 1, rateBeats = 1;
    if (!rateFraction(rate, rateSteps, rateBeats)) {
        error = "the step rate is not a whole number of halves, so its steps fall off the notes";
        return false;
    }
    // Sub-steps as a fraction of their step: the least common denominator of all of them.
    std::int64_t subSteps = 1;
    for (std::int32_t i = 0; i < pattern.length; ++i) {
        const Slot& slot = pattern.slots[i];
        for (int k = 0; k < std::min<int>(slot.count, kMaxStrokes); ++k) {
            const Stroke& s = slot.strokes[k];
            if (s.grace != 0) continue;
            const std::int64_t div = std::max<int>(s.div, 1);
            subSteps = lcm(subSteps, div / std::gcd<std::int64_t>(s.pos, div));
            if (subSteps > kMostUnitsPerBeat) {
                error = "the strokes split their steps too finely for any note value";
                return false;
            }
        }
    }
    const std::int64_t perBeat = std::max(pattern.perBeat, 1);
    grid.perStep = rateBeats * subSteps;
    grid.perBeat = perBeat * rateSteps * subSteps;
    grid.perLoop = pattern.length * grid.perStep;
    return true;
}

// The moment of a layer at a time of the slot being read (among the layer's last), if any.
Moment* momentAt(std::vector<Moment>& moments, std::int64_t at) {
    for (auto it = moments.rbegin(); it != moments.rend() && it->at >= at; ++it)
        if (it->at == at) return &*it;
    return nullptr;
}

// The moments of each layer of one loop, in time order.
bool momentsOf(const Pattern& pattern, const Grid& grid, const Keys& keys, int loop,
               std::vector<Moment> (&layers)[2], std::string& error) {
    auto keyOf = [&keys](std::uint8_t voice) { return voice < 4 ? keys.notes[voice] : -1; };
    for (std::int32_t i = 0; i < pattern.length; ++i) {
        const Slot& slot = pattern.slots[i];
        const int count = std::min<int>(slot.count, kMaxStrokes);
        std::int64_t anchor = -1; // where the slot's earliest main stroke lies
        for (int k = 0; k < count; ++k) {
            const Stroke& s = slot.strokes[k];
            const std::int32_t key = keyOf(s.voice);
            if (s.grace != 0) continue;
            const std::int64_t at =
                i * grid.perStep + s.pos * grid.perStep / std::max<int>(s.div, 1);
            if (anchor < 0 || at < anchor) anchor = at;
            if (key < 0 || key > 127) continue;
            std::vector<Moment>& moments = layers[layerOf(s.voice)];
            if (moments.empty() || moments.back().at < at) {
                moments.push_back({at, {}, {}});
            } else if (moments.back().at != at) {
                // Strokes of a slot may come in any order: keep the layer sorted.
                auto it =
                    std::lower_bound(moments.begin(), moments.end(), at,
                                     [](const Moment& m, std::int64_t t) { return m.at < t; });
                if (it == moments.end() || it->at != at) it = moments.insert(it, {at, {}, {}});
                insertHit(it->hits, s, key);
                continue;
            }
            insertHit(moments.back().hits, s, key);
        }
        for (int k = 0; k < count; ++k) {
            const Stroke& s = slot.strokes[k];
            const std::int32_t key = keyOf(s.voice);
            if (s.grace == 0 || key < 0 || key > 127) continue;
            // The grace joins its stroke's layer, or the other one where its own has no stroke
            // at the anchor (a flam of the hand into a kick).
            Moment* moment = nullptr;
            for (int layer : {layerOf(s.voice), 1 - layerOf(s.voice)})
                if (!moment && anchor >= 0) moment = momentAt(layers[layer], anchor);
            if (!moment) {
                error = "loop " + std::to_string(loop + 1) + ", step " + std::to_string(i + 1) +
                        ": a grace leads into a silent stroke, so no note can carry it";
                return false;
            }
            // Collected nearest first; turned round below.
            if (moment->graces.size() < s.grace) moment->graces.resize(s.grace);
            insertHit(moment->graces[s.grace - 1u], s, key);
        }
    }
    for (auto& moments : layers)
        for (Moment& m : moments) {
            std::erase_if(m.graces, [](const std::vector<Hit>& g) { return g.empty(); });
            std::reverse(m.graces.begin(), m.graces.end());
        }
    return true;
}

// The largest note value, plain or dotted, that fits in length units of 1/m quarter; for a
// rest (aligned) only one that starts at p on a multiple of its undotted value. Returns its
// length in units.
std::int64_t largestValueAt(std::int64_t p, std::int64_t length, std::int64_t m, Value& value,
                            bool aligned = true) {
    std::int64_t best = 1;
    value = {-log2Of(m), 0};
    for (std::int64_t base = 1; base <= length; base *= 2) {
        if (aligned && p % base != 0) break;
        if (base > best) {
            best = base;
            value = {log2Of(base) - log2Of(m), 0};
        }
        const std::int64_t dotted = base + base / 2;
        if (base >= 2 && dotted <= length && dotted > best) {
            best = dotted;
            value = {log2Of(base) - log2Of(m), 1};
        }
    }
    return best;
}

// Appends the rests of [p, p + length) in units of 1/m quarter (one unit is 1/n quarter long
// in time; n == m outside tuplets): the fewest values that each start on their own multiple.
void addRests(std::vector<Item>& items, std::int64_t p, std::int64_t length, std::int64_t m,
              std::int64_t n, const Item& shape) {
    while (length > 0) {
        Item rest = shape;
        const std::int64_t used = largestValueAt(p, length, m, rest.value);
        rest.units = used;
        rest.perQuarter = n;
        items.push_back(rest);
        p += used;
        length -= used;
    }
}

void addGraces(std::vector<Item>& items, const Moment& moment) {
    const int exponent = moment.graces.size() == 1 ? -1 : -2;
    for (std::size_t g = 0; g < moment.graces.size(); ++g) {
        Item grace;
        grace.hits = &moment.graces[g];
        grace.grace = true;
        grace.value = {exponent, 0};
        if (moment.graces.size() > 1)
            grace.beam = g == 0 ? "begin" : g + 1 == moment.graces.size() ? "end" : "continue";
        items.push_back(grace);
    }
}

// Beams each run of two or more notes shorter than a quarter (graces aside, rests ending a run).
void beamRuns(std::vector<Item>& items, std::size_t from) {
    std::vector<std::size_t> run;
    auto close = [&] {
        if (run.size() >= 2)
            for (std::size_t r = 0; r < run.size(); ++r)
                items[run[r]].beam = r == 0 ? "begin" : r + 1 == run.size() ? "end" : "continue";
        run.clear();
    };
    for (std::size_t i = from; i < items.size(); ++i) {
        if (items[i].grace) continue;
        if (items[i].hits && items[i].value.exponent < 0)
            run.push_back(i);
        else
            close();
    }
    close();
}

// Writes one layer over one beat of a loop, or over the part of a beat a loop ends with: units
// [start, start + length) with perBeat units to a quarter note. moments: those of the layer
// that lie in the span.
bool addSpan(std::vector<Item>& items, const Moment* first, const Moment* last, std::int64_t start,
             std::int64_t length, std::int64_t perBeat, std::string& error) {
    std::int64_t g = std::gcd(perBeat, length);
    for (const Moment* m = first; m != last; ++m)
        g = std::gcd(g, m->at - start);
    const std::int64_t n = perBeat / g; // the grid: n to a quarter note
    const std::int64_t count = length / g;
    const std::int64_t m = largestPowerOfTwoUpTo(n);
    if (m > kFinestPerQuarter) {
        error = "a beat splits into " + std::to_string(n) +
                " parts, finer than the shortest note value (a 1024th)";
        return false;
    }
    // Plain values, triplets in groups of three, or one tuplet of n over the whole beat.
    std::int64_t group = count;
    int actual = 0, normal = 0;
    if (n != m) {
        if (n == 3 * (m / 2) && count % 3 == 0) {
            group = 3, actual = 3, normal = 2;
        } else if (length == perBeat) {
            actual = static_cast<int>(n), normal = static_cast<int>(m);
        } else {
            error = "a loop ends inside a tuplet of " + std::to_string(n) +
                    " to the beat, which no time signature can hold";
            return false;
        }
    }
    const std::size_t spanFrom = items.size();
    const Moment* next = first;
    for (std::int64_t gs = 0; gs < count; gs += group) {
        const Moment* groupFirst = next;
        while (next != last && (next->at - start) / g < gs + group)
            ++next;
        const bool onlyAtStart = next - groupFirst == 1 && (groupFirst->at - start) / g == gs;
        // Outside a tuplet a group is counted in values of 1/m quarter.
        if (actual == 0 || groupFirst == next || onlyAtStart) {
            const std::int64_t plainLength = group * m / n;
            if (groupFirst == next) {
                addRests(items, 0, plainLength, m, m, {});
                continue;
            }
            if (actual != 0) { // a lone stroke on the group's start: one plain note
                addGraces(items, *groupFirst);
                Item note;
                note.hits = &groupFirst->hits;
                note.units = largestValueAt(0, plainLength, m, note.value);
                note.perQuarter = m;
                items.push_back(note);
                addRests(items, note.units, plainLength - note.units, m, m, {});
                continue;
            }
        }
        Item shape;
        shape.actual = actual;
        shape.normal = normal;
        const std::size_t groupFrom = items.size();
        std::int64_t p = (groupFirst->at - start) / g - gs;
        addRests(items, 0, p, m, n, shape);
        for (const Moment* moment = groupFirst; moment != next; ++moment) {
            const std::int64_t end = moment + 1 != next ? (moment[1].at - start) / g - gs : group;
            addGraces(items, *moment);
            Item note = shape;
            note.hits = &moment->hits;
            note.units = largestValueAt(p, end - p, m, note.value, false);
            note.perQuarter = n;
            items.push_back(note);
            addRests(items, p + note.units, end - p - note.units, m, n, shape);
            p = end;
        }
        if (actual != 0) {
            auto firstReal = items.begin() + static_cast<std::ptrdiff_t>(groupFrom);
            while (firstReal->grace)
                ++firstReal;
            firstReal->tupletStart = true;
            items.back().tupletStop = true;
        }
    }
    beamRuns(items, spanFrom);
    return true;
}

// The time signature of a measure of length units: n/4 for whole beats, else the smallest
// denominator of 8, 16, 32, 64 that counts it.
bool timeOf(std::int64_t length, std::int64_t perBeat, Measure& measure, std::string& error) {
    for (std::int64_t type = 4; type <= 64; type *= 2) {
        if (length * type % (4 * perBeat) == 0) {
            measure.beats = length * type / (4 * perBeat);
            measure.beatType = type;
            return true;
        }
    }
    error = "a loop of " + fractionText(length, perBeat) +
            " beats does not end on a 64th note, so no time signature can count it";
    return false;
}

// The measures of one loop: the whole loop when it is up to eight beats long, else 4/4 measures
// and the rest.
bool addLoop(const Pattern& pattern, const SheetInfo& info, int loop,
             std::vector<Measure>& measures, std::vector<std::vector<Moment>>& store,
             std::string& error) {
    Grid grid;
    if (!gridOf(pattern, info.rate, grid, error)) return false;
    std::vector<Moment> layers[2];
    if (!momentsOf(pattern, grid, info.keys, loop, layers, error)) return false;
    const std::int64_t bar =
        grid.perLoop <= kLongestOneMeasure * grid.perBeat ? grid.perLoop : 4 * grid.perBeat;
    for (std::int64_t start = 0; start < grid.perLoop; start += bar) {
        Measure measure;
        const std::int64_t length = std::min(bar, grid.perLoop - start);
        if (!timeOf(length, grid.perBeat, measure, error)) return false;
        for (int layer = kHandsLayer; layer <= kFeetLayer; ++layer) {
            const std::vector<Moment>& moments = layers[layer];
            auto at = [&moments](std::int64_t t) {
                return moments.data() +
                       (std::lower_bound(moments.begin(), moments.end(), t,
                                         [](const Moment& m, std::int64_t u) { return m.at < u; }) -
                        moments.begin());
            };
            if (layer == kFeetLayer) measure.feet = at(start) != at(start + length);
            if (layer == kFeetLayer && !measure.feet) continue;
            for (std::int64_t beat = start; beat < start + length; beat += grid.perBeat) {
                const std::int64_t span = std::min(grid.perBeat, start + length - beat);
                if (!addSpan(measure.layers[layer], at(beat), at(beat + span), beat, span,
                             grid.perBeat, error)) {
                    error = "loop " + std::to_string(loop + 1) + ": " + error;
                    return false;
                }
            }
        }
        measures.push_back(std::move(measure));
    }
    // The items point into the moments: keep them alive as long as the measures.
    store.push_back(std::move(layers[0]));
    store.push_back(std::move(layers[1]));
    return true;
}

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
    return graces + sticking(*item.hits);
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
            if (buzz)
                out += "<ornaments><tremolo type=\"unmeasured\" "
                       "smufl=\"buzzRoll\">0</tremolo></ornaments>";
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

void writeHeading(std::string& out, const SheetInfo& info) {
    out += "      <direction placement=\"above\"><direction-type><metronome><beat-unit>quarter"
           "</beat-unit><per-minute>" +
           number(info.bpm) + "</per-minute></metronome></direction-type><sound tempo=\"" +
           number(info.bpm) + "\"/></direction>\n";
    if (info.swing > 0.0)
        out += "      <direction placement=\"above\"><direction-type><words>Swing: every second "
               "step " +
               number(std::round(info.swing * 1000.0) / 10.0) +
               "% of a step late</words></direction-type></direction>\n";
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
    if (loops.empty() || loops[0].length <= 0) return "the pattern has no steps to write";
    std::vector<Measure> measures;
    std::vector<std::vector<Moment>> store;
    std::string error;
    for (std::size_t loop = 0; loop < loops.size(); ++loop)
        if (!addLoop(loops[loop], info, static_cast<int>(loop), measures, store, error))
            return error;

    // The one count of a quarter note that every duration of the sheet is a whole number of.
    std::int64_t divisions = 1;
    for (const Measure& measure : measures)
        for (const auto& items : measure.layers)
            for (const Item& item : items) {
                divisions = lcm(divisions, item.perQuarter);
                if (divisions > kMostDivisions)
                    return "its beats split into so many different tuplets that no common count "
                           "of a quarter note holds them all";
            }
    const auto places = placesOf(store);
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
        if (i == 0) writeHeading(out, info);
        for (std::size_t k = 0; k < measure.layers[kHandsLayer].size(); ++k)
            writeItem(out, measure.layers[kHandsLayer], k, kHandsLayer, divisions, keys);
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

std::string sheetTitle(const Settings& s) {
    auto name = [](const Pattern* custom, std::int32_t index) {
        return custom ? formatted(*custom)
                      : std::string(kLibrary[std::clamp(index, 0, kLibrarySize - 1)].name);
    };
    std::string title = name(s.customA, s.rudimentA);
    if (s.blend == kBlendChop) {
        title += " \u2013 Chop";
    } else if (s.blend > kBlendA && s.blend < kBlendChop) {
        title += " \u2013 ";
        title += kBlendNames[s.blend];
        title += " \u2013 ";
        title += name(s.customB, s.rudimentB);
    }
    return title;
}

std::string sheetOf(const Params& params, const Settings& settings, double bpm, std::int32_t loops,
                    const TextSink& put) {
    auto scratch = std::make_unique<Scratch>(); // tens of KB: not for a host thread's stack
    std::vector<Pattern> patterns(static_cast<std::size_t>(std::max(loops, 0)));
    if (!patterns.empty()) loadRudiments(settings, *scratch);
    for (std::size_t loop = 0; loop < patterns.size(); ++loop)
        compileLoaded(settings, static_cast<std::int64_t>(loop), patterns[loop], *scratch);
    const SheetInfo info{sheetTitle(settings), bpm, params.rate(), params.get(kParamSwing),
                         voiceKeys(params)};
    return writeSheet(patterns, info, put);
}

Sheet sheetOf(const Params& params, const Settings& settings, double bpm, std::int32_t loops) {
    Sheet sheet;
    sheet.error = sheetOf(params, settings, bpm, loops, [&sheet](std::string_view piece) {
        sheet.xml += piece;
        return true;
    });
    if (!sheet.error.empty()) sheet.xml.clear();
    return sheet;
}

} // namespace plok
