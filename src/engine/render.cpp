#include "engine/render.h"

#include "engine/compiler.h"
#include "engine/params.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace plok {
namespace {

// Notes closer than this are one onset: it absorbs the rounding of the beat formulas.
constexpr double kSameBeat = 1e-9;

// A function object rather than a function, so that the sorts inline the comparison.
constexpr auto earlier = [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; };

// Sorts the notes from index from on (one loop's) into the sorted notes before them, stably.
// Loops overlap only where graces and timing humanisation reach across a boundary, so sorting
// each loop alone and merging the overlap gives the same list as one stable sort of everything,
// at a fraction of the cost for long exports.
void sortIn(std::vector<NoteEvent>& notes, std::size_t from) {
    const auto loopStart = notes.begin() + static_cast<std::ptrdiff_t>(from);
    if (loopStart == notes.end()) return;
    std::stable_sort(loopStart, notes.end(), earlier);
    const auto overlap = std::upper_bound(notes.begin(), loopStart, *loopStart, earlier);
    std::inplace_merge(overlap, loopStart, notes.end(), earlier);
}

// Merges each note into an earlier kept note of the same key less than kSameBeat before it,
// keeping the louder velocity. In place: the kept notes never overtake the one being read.
void mergeDuplicates(std::vector<NoteEvent>& sorted) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const NoteEvent note = sorted[i];
        bool merged = false;
        for (std::size_t j = kept; j > 0 && std::fabs(sorted[j - 1].beat - note.beat) < kSameBeat;
             --j) {
            if (sorted[j - 1].note == note.note) {
                sorted[j - 1].velocity = std::max(sorted[j - 1].velocity, note.velocity);
                merged = true;
                break;
            }
        }
        if (!merged) sorted[kept++] = note;
    }
    sorted.resize(kept);
}

std::int32_t nearestInt(const Params& params, ParamId id) {
    return static_cast<std::int32_t>(nearest(params.get(id)));
}

} // namespace

void fillTimingAndKeys(const Params& params, double bpm, Timing& timing, Keys& keys) {
    timing.rate = params.rate();
    timing.swing = params.get(kParamSwing);
    timing.graceGap = msToBeats(params.get(kParamGraceGap), bpm);
    timing.buzzBounces = nearestInt(params, kParamBuzzBounces);
    timing.levelVelocity[kGhost] = nearestInt(params, kParamGhostVel);
    timing.levelVelocity[kTap] = nearestInt(params, kParamTapVel);
    timing.levelVelocity[kAccent] = nearestInt(params, kParamAccentVel);
    timing.graceVelocity = nearestInt(params, kParamGraceVel);
    timing.humanVelocity = params.get(kParamHumanVel);
    timing.humanTime = msToBeats(params.get(kParamHumanTime), bpm);
    timing.seed = nearestInt(params, kParamSeed);

    keys = voiceKeys(params);
}

Keys voiceKeys(const Params& params) {
    Keys keys;
    const std::int32_t voicing = nearestInt(params, kParamVoicing);
    if (voicing == kCustomVoicing) {
        keys.notes[kRight] = nearestInt(params, kParamNoteR);
        keys.notes[kLeft] = nearestInt(params, kParamNoteL);
    } else {
        const Voicing& row = kVoicings[voicing >= 0 && voicing < kVoicingCount ? voicing : 0];
        keys.notes[kRight] = row.noteR;
        keys.notes[kLeft] = row.noteL;
    }
    keys.notes[kKick] = nearestInt(params, kParamKickNote);
    keys.notes[kCall] = nearestInt(params, kParamCallNote);
    return keys;
}

ExportShape exportShape(const Params& params, double bpm) {
    return {nearestInt(params, kParamExportLoops), msToBeats(params.get(kParamGate), bpm),
            nearestInt(params, kParamChannel) - 1};
}

std::vector<NoteEvent> render(const Settings& settings, const Timing& timing, const Keys& keys,
                              std::int32_t loops) {
    // About 75 KB together: too much for the stack of a host's thread.
    auto pattern = std::make_unique<Pattern>();
    auto scratch = std::make_unique<Scratch>();
    std::vector<NoteEvent> notes;
    PreciseBeat loopStart = 0.0L;
    if (loops > 0) loadRudiments(settings, *scratch); // every loop blends the same two rudiments
    // Rounded once, after the loop's start is added: see PreciseBeat.
    const auto addNote = [&](PreciseBeat beatInLoop, int voice, int velocity) {
        const std::int32_t key = voice < 4 ? keys.notes[voice] : -1;
        const auto beat = static_cast<double>(beatInLoop + loopStart);
        if (key >= 0) notes.push_back({std::max(beat, 0.0), key, velocity});
    };
    for (std::int32_t loop = 0; loop < loops; ++loop) {
        compileLoaded(settings, loop, *pattern, *scratch);
        if (pattern->length == 0) break;
        const std::size_t firstOfLoop = notes.size();
        forEachHit<PreciseBeat>(*pattern, timing, loop, addNote);
        // Loops rarely differ much in size: one reservation spares the copies of growth.
        if (loop == 0) notes.reserve(notes.size() * static_cast<std::size_t>(loops));
        sortIn(notes, firstOfLoop);
        loopStart += pattern->length * stepLengthAs<PreciseBeat>(pattern->perBeat, timing.rate);
    }
    mergeDuplicates(notes);
    return notes;
}

} // namespace plok
