#include "engine/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace plok::sheet {
namespace {

// The finest value the sheet writes is a 1024th note: 256 to a quarter note.
constexpr std::int64_t kFinestPerQuarter = 256;
// Time units per beat beyond which a loop's sub-steps are too fine to count exactly.
constexpr std::int64_t kMostUnitsPerBeat = std::int64_t{1} << 30;
// The largest count of a quarter note the sheet writes: notation programs read it as a 32-bit
// number and multiply it up.
constexpr std::int64_t kMostDivisions = std::int64_t{1} << 20;
// A loop of up to this many beats is one measure; a longer one is measures of 4/4 and the rest
// (never 8/4: two measures of 4/4).
constexpr std::int64_t kLongestOneMeasure = 7;

int layerOf(std::uint8_t voice) {
    return voice == kKick ? kFeetLayer : kHandsLayer;
}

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
        // A dotted rest starts on its undotted value's double, or the rests after it would not.
        const std::int64_t dotted = base + base / 2;
        if (base >= 2 && dotted <= length && dotted > best && (!aligned || p % (2 * base) == 0)) {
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

// How laying out a piece of the sheet went.
enum class Outcome {
    kDone,
    kEndsOffTheMeasures, // a loop ends where no measure can end: the loops must run on
    kFailed,             // the error says why
};

// Writes one layer over one beat of a loop, or over the part of a beat a loop ends with: units
// [start, start + length) with perBeat units to a quarter note. moments: those of the layer
// that lie in the span. breaks: where loops start and where the sheet's loops end, in order; a
// note ends at a break and a rest starts there, so that the loop's mark has a note to sit on.
Outcome addSpan(std::vector<Item>& items, const Moment* first, const Moment* last,
                std::int64_t start, std::int64_t length, std::int64_t perBeat,
                const std::vector<std::int64_t>& breaks, std::string& error) {
    // The breaks inside the span, from its start; where it has no stroke its rests need none.
    std::vector<std::int64_t> inside;
    if (first != last)
        for (auto b = std::upper_bound(breaks.begin(), breaks.end(), start);
             b != breaks.end() && *b < start + length; ++b)
            inside.push_back(*b - start);
    std::int64_t g = std::gcd(perBeat, length);
    for (std::int64_t b : inside)
        g = std::gcd(g, b);
    for (const Moment* m = first; m != last; ++m)
        g = std::gcd(g, m->at - start);
    const std::int64_t n = perBeat / g; // the grid: n to a quarter note
    const std::int64_t count = length / g;
    for (std::int64_t& b : inside)
        b /= g;
    // The first break after unit u of the span, or the span's end.
    auto breakAfter = [&inside, count](std::int64_t u) {
        const auto b = std::upper_bound(inside.begin(), inside.end(), u);
        return b == inside.end() ? count : *b;
    };
    const std::int64_t m = largestPowerOfTwoUpTo(n);
    if (m > kFinestPerQuarter) {
        error = "a beat splits into " + std::to_string(n) +
                " parts, finer than the shortest note value (a 1024th)";
        return Outcome::kFailed;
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
            return Outcome::kEndsOffTheMeasures; // a tuplet cut short by the loop's end
        }
    }
    const std::size_t spanFrom = items.size();
    // The rests of [from, to) of the group from gs, a new one at each break.
    auto rests = [&](std::int64_t gs, std::int64_t from, std::int64_t to, const Item& shape) {
        while (from < to) {
            const std::int64_t piece = std::min(to, breakAfter(gs + from) - gs);
            addRests(items, from, piece - from, m, n, shape);
            from = piece;
        }
    };
    const Moment* next = first;
    for (std::int64_t gs = 0; gs < count; gs += group) {
        const Moment* groupFirst = next;
        while (next != last && (next->at - start) / g < gs + group)
            ++next;
        const bool breakInside = breakAfter(gs) < gs + group;
        const bool onlyAtStart =
            next - groupFirst == 1 && (groupFirst->at - start) / g == gs && !breakInside;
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
        rests(gs, 0, p, shape);
        for (const Moment* moment = groupFirst; moment != next; ++moment) {
            const std::int64_t end = moment + 1 != next ? (moment[1].at - start) / g - gs : group;
            addGraces(items, *moment);
            Item note = shape;
            note.hits = &moment->hits;
            const std::int64_t sounds = std::min(end, breakAfter(gs + p) - gs);
            note.units = largestValueAt(p, sounds - p, m, note.value, false);
            note.perQuarter = n;
            items.push_back(note);
            rests(gs, p + note.units, end, shape);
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
    return Outcome::kDone;
}

// The time signature of a measure of length units: n/4 for whole beats, else the smallest
// denominator of 8, 16, 32, 64 that counts it; false when none does.
bool timeOf(std::int64_t length, std::int64_t perBeat, Measure& measure) {
    for (std::int64_t type = 4; type <= 64; type *= 2) {
        if (length * type % (4 * perBeat) == 0) {
            measure.beats = length * type / (4 * perBeat);
            measure.beatType = type;
            return true;
        }
    }
    return false;
}

// The moments of layer moments from unit t on.
const Moment* momentFrom(const std::vector<Moment>& moments, std::int64_t t) {
    return moments.data() +
           (std::lower_bound(moments.begin(), moments.end(), t,
                             [](const Moment& m, std::int64_t u) { return m.at < u; }) -
            moments.begin());
}

// Fills measure's layers over units [start, start + length), beat by beat (the last span may be
// part of a beat) with perBeat units to a quarter note, the notes ending at the breaks.
Outcome fillMeasure(const std::vector<Moment> (&layers)[2], std::int64_t start, std::int64_t length,
                    std::int64_t perBeat, const std::vector<std::int64_t>& breaks, Measure& measure,
                    std::string& error) {
    for (int layer = kHandsLayer; layer <= kFeetLayer; ++layer) {
        const std::vector<Moment>& moments = layers[layer];
        if (layer == kFeetLayer)
            measure.feet = momentFrom(moments, start) != momentFrom(moments, start + length);
        if (layer == kFeetLayer && !measure.feet) continue;
        for (std::int64_t beat = start; beat < start + length; beat += perBeat) {
            const std::int64_t span = std::min(perBeat, start + length - beat);
            const Outcome outcome =
                addSpan(measure.layers[layer], momentFrom(moments, beat),
                        momentFrom(moments, beat + span), beat, span, perBeat, breaks, error);
            if (outcome != Outcome::kDone) return outcome;
        }
    }
    return Outcome::kDone;
}

// Whether swing, which delays the odd steps of every loop, delays a step on a beat: the loop
// starts at unit start of perBeat to the beat, and its units are scale of those.
bool swingDelaysABeat(const Grid& grid, std::int64_t start, std::int64_t scale,
                      std::int64_t perBeat) {
    for (std::int64_t step = 1; step * grid.perStep < grid.perLoop; step += 2)
        if ((start + step * grid.perStep * scale) % perBeat == 0) return true;
    return false;
}

// The measures of one loop: the whole loop when it is up to seven beats long, else 4/4 measures
// and the rest.
Outcome addLoop(const Pattern& pattern, const Grid& grid, const Keys& keys, int loop,
                Layout& layout, std::string& error) {
    std::vector<Moment> layers[2];
    if (!momentsOf(pattern, grid, keys, loop, layers, error)) return Outcome::kFailed;
    const std::int64_t bar =
        grid.perLoop <= kLongestOneMeasure * grid.perBeat ? grid.perLoop : 4 * grid.perBeat;
    for (std::int64_t start = 0; start < grid.perLoop; start += bar) {
        Measure measure;
        const std::int64_t length = std::min(bar, grid.perLoop - start);
        if (!timeOf(length, grid.perBeat, measure)) return Outcome::kEndsOffTheMeasures;
        const Outcome outcome =
            fillMeasure(layers, start, length, grid.perBeat, {}, measure, error);
        if (outcome == Outcome::kFailed) error = "loop " + std::to_string(loop + 1) + ": " + error;
        if (outcome != Outcome::kDone) return outcome;
        layout.measures.push_back(std::move(measure));
    }
    layout.swingDelaysABeat = layout.swingDelaysABeat || swingDelaysABeat(grid, 0, 1, grid.perBeat);
    // The items point into the moments: keep them alive as long as the measures.
    layout.moments.push_back(std::move(layers[0]));
    layout.moments.push_back(std::move(layers[1]));
    return Outcome::kDone;
}

// The beats of a measure of loops that run across barlines, from the beats the first loops
// that end on a beat together fill: three where threes fit them and fours do not (3, 6, 9),
// five or seven as they are, else four.
std::int64_t measureBeats(const std::vector<std::int64_t>& lengths, std::int64_t perBeat) {
    std::int64_t sum = 0;
    for (std::int64_t length : lengths) {
        sum += length;
        if (sum % perBeat != 0) continue;
        const std::int64_t beats = sum / perBeat;
        if (beats % 4 != 0 && beats % 3 == 0) return 3;
        if (beats == 5 || beats == 7) return beats;
        return 4;
    }
    return 4;
}

// Lays the loops out back to back in measures of whole beats, the loops' starts marked where
// they fall: for loops that end where no measure can end, and loops of a beat or less.
Outcome layOutAcrossBarlines(const std::vector<Pattern>& loops, const std::vector<Grid>& grids,
                             const Keys& keys, Layout& layout, std::string& error) {
    std::int64_t perBeat = 1;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        perBeat = lcm(perBeat, grids[i].perBeat);
        if (perBeat > kMostUnitsPerBeat) {
            error = "the loops split their beats too finely for any common note value";
            return Outcome::kFailed;
        }
    }
    // Every loop's moments on one time line of perBeat units to the beat.
    std::vector<Moment> layers[2];
    std::vector<std::int64_t> starts, lengths;
    std::int64_t end = 0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        std::vector<Moment> own[2];
        if (!momentsOf(loops[i], grids[i], keys, static_cast<int>(i), own, error))
            return Outcome::kFailed;
        const std::int64_t scale = perBeat / grids[i].perBeat;
        for (int layer = kHandsLayer; layer <= kFeetLayer; ++layer)
            for (Moment& moment : own[layer]) {
                moment.at = end + moment.at * scale;
                layers[layer].push_back(std::move(moment));
            }
        layout.swingDelaysABeat =
            layout.swingDelaysABeat || swingDelaysABeat(grids[i], end, scale, perBeat);
        starts.push_back(end);
        lengths.push_back(grids[i].perLoop * scale);
        end += lengths.back();
    }
    const std::int64_t beats = (end + perBeat - 1) / perBeat;
    const std::int64_t bar = measureBeats(lengths, perBeat);
    std::vector<std::int64_t> breaks(starts.begin() + 1, starts.end());
    breaks.push_back(end);
    for (std::int64_t beat = 0; beat < beats; beat += bar) {
        Measure measure;
        measure.beats = std::min(bar, beats - beat);
        if (fillMeasure(layers, beat * perBeat, measure.beats * perBeat, perBeat, breaks, measure,
                        error) != Outcome::kDone)
            return Outcome::kFailed; // whole beats never end off the measures
        layout.measures.push_back(std::move(measure));
    }
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const std::int64_t measure = starts[i] / (bar * perBeat);
        const std::int64_t at = starts[i] - measure * bar * perBeat;
        if (at == 0)
            layout.measures[static_cast<std::size_t>(measure) - 1].loopAtEnd = true;
        else
            layout.measures[static_cast<std::size_t>(measure)].loopMarks.push_back(
                {static_cast<int>(i + 1), at, perBeat});
    }
    layout.moments.push_back(std::move(layers[0]));
    layout.moments.push_back(std::move(layers[1]));
    return Outcome::kDone;
}

} // namespace

std::string layOut(const std::vector<Pattern>& loops, double rate, const Keys& keys,
                   Layout& layout) {
    if (loops.empty() || loops[0].length <= 0) return "the pattern has no steps to write";
    std::string error;
    std::vector<Grid> grids(loops.size());
    for (std::size_t loop = 0; loop < loops.size(); ++loop)
        if (!gridOf(loops[loop], rate, grids[loop], error)) return error;
    // Several loops of a beat or less share measures rather than each filling a short one.
    bool acrossBarlines =
        loops.size() > 1 && std::all_of(grids.begin(), grids.end(),
                                        [](const Grid& g) { return g.perLoop <= g.perBeat; });
    for (std::size_t loop = 0; loop < loops.size() && !acrossBarlines; ++loop) {
        const Outcome outcome =
            addLoop(loops[loop], grids[loop], keys, static_cast<int>(loop), layout, error);
        if (outcome == Outcome::kFailed) return error;
        acrossBarlines = outcome == Outcome::kEndsOffTheMeasures;
    }
    if (acrossBarlines) {
        layout = Layout{};
        if (layOutAcrossBarlines(loops, grids, keys, layout, error) != Outcome::kDone) return error;
    }
    // Every note's length and every loop's place a whole number of divisions.
    layout.divisions = 1;
    const auto counts = [&layout](std::int64_t perQuarter) {
        layout.divisions = lcm(layout.divisions, perQuarter);
        return layout.divisions <= kMostDivisions;
    };
    const char* const kTooMany = "its beats split into so many different tuplets that no common "
                                 "count of a quarter note holds them all";
    for (const Measure& measure : layout.measures) {
        for (const auto& items : measure.layers)
            for (const Item& item : items)
                if (!counts(item.perQuarter)) return kTooMany;
        for (const LoopMark& mark : measure.loopMarks)
            if (!counts(mark.perQuarter / std::gcd(mark.perQuarter, mark.at))) return kTooMany;
    }
    return {};
}

} // namespace plok::sheet
