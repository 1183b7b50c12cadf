#include "engine/render.h"

#include "engine/compiler.h"
#include "engine/params.h"

#include <cmath>
#include <memory>

namespace plok {
namespace {

// Notes closer than this are one onset: it absorbs the rounding of the beat formulas.
constexpr double kSameBeat = 1e-9;

std::vector<NoteEvent> mergeDuplicates(const std::vector<NoteEvent>& sorted) {
    std::vector<NoteEvent> merged;
    merged.reserve(sorted.size());
    for (const NoteEvent& note : sorted) {
        bool dropped = false;
        for (auto it = merged.rbegin();
             it != merged.rend() && std::fabs(it->beat - note.beat) < kSameBeat; ++it) {
            if (it->note == note.note) {
                it->velocity = std::max(it->velocity, note.velocity);
                dropped = true;
                break;
            }
        }
        if (!dropped) merged.push_back(note);
    }
    return merged;
}

std::int32_t nearestInt(const Params& params, ParamId id) {
    return static_cast<std::int32_t>(nearest(params.get(id)));
}

} // namespace

void fillTimingAndKeys(const Params& params, double bpm, Timing& timing, Keys& keys) {
    timing.rate = kRates[std::clamp(nearestInt(params, kParamRate), 0, 2)];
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

    const std::int32_t voicing = nearestInt(params, kParamVoicing);
    constexpr std::int32_t kCustom = kVoicingCount - 1;
    if (voicing == kCustom) {
        keys.notes[kRight] = nearestInt(params, kParamNoteR);
        keys.notes[kLeft] = nearestInt(params, kParamNoteL);
    } else {
        const Voicing& row = kVoicings[voicing >= 0 && voicing < kVoicingCount ? voicing : 0];
        keys.notes[kRight] = row.noteR;
        keys.notes[kLeft] = row.noteL;
    }
    keys.notes[kKick] = nearestInt(params, kParamKickNote);
    keys.notes[kCall] = nearestInt(params, kParamCallNote);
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
    double loopStart = 0.0;
    if (loops > 0) loadRudiments(settings, *scratch); // every loop blends the same two rudiments
    for (std::int32_t loop = 0; loop < loops; ++loop) {
        compileLoaded(settings, loop, *pattern, *scratch);
        if (pattern->length == 0) break;
        forEachHit(*pattern, timing, loop, [&](double beatInLoop, int voice, int velocity) {
            const std::int32_t key = voice < 4 ? keys.notes[voice] : -1;
            if (key >= 0) notes.push_back({std::max(beatInLoop + loopStart, 0.0), key, velocity});
        });
        loopStart += pattern->length * stepLength(*pattern, timing.rate);
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; });
    return mergeDuplicates(notes);
}

} // namespace plok
