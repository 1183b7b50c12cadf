// Note rendering: how the strokes of a compiled pattern become timed MIDI notes.
//
// forEachHit is the one stroke-to-note rule: the real-time player applies it to each loop it
// plays, and render applies it to every loop of an export, so a stroke gets the same velocity
// and the same offset from its slot in both. Everything here is a pure function of its
// arguments; forEachHit and jitter allocate nothing and may run on the audio thread, render
// allocates and runs on the main thread or the editor's thread.
#pragma once

#include "engine/hash.h"
#include "engine/pattern.h"
#include "engine/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace plok {

// One rendered note. It has no channel and no length: the MIDI writer is given both.
struct NoteEvent {
    double beat = 0.0; // onset in beats from the start of the first rendered loop, never negative
    std::int32_t note = 0;     // MIDI key 0..127
    std::int32_t velocity = 1; // 1..127
};

// A beat while an export computes it. The parts of a note's beat (the loop's start, the slot,
// the swing, the grace gap) are summed in extended precision and rounded to a double once, at the
// end: a note at 22.24 beats is then the double nearest 22.24, which prints as "22.24", where
// summing rounded doubles lands a unit off (22.240000000000002). The player, which rounds every
// beat to a sample, keeps to the cheaper doubles.
using PreciseBeat = long double;

// The decimal a value of a parameter stands for, in extended precision: Swing 28 % is the double
// 0.28000000000000002665, and this gives 0.28 to 19 digits, so that slot 3 plus its swing is
// 3.28 to the last digit of a double. A value with more than nine decimals (automation, say)
// is taken as it is. Allocates nothing; any thread.
inline PreciseBeat intendedDecimal(double value) {
    PreciseBeat scale = 1.0L;
    for (int decimals = 0; decimals <= 9; ++decimals, scale *= 10.0L) {
        const double scaled = std::round(value * static_cast<double>(scale));
        if (std::abs(scaled) < 0x1.0p53 && static_cast<double>(scaled / scale) == value)
            return PreciseBeat{scaled} / scale;
    }
    return value;
}

// How strokes become timed notes. Durations are in beats, already converted from milliseconds
// at the tempo of the rendering.
struct Timing {
    double rate = 1.0;  // step-rate multiplier: 2 halves the step length
    double swing = 0.0; // odd slots start this fraction of a step late, 0..0.5
    double graceGap = 0.05;
    std::int32_t buzzBounces = 6;                  // notes per buzz stroke, at least 2 are played
    std::int32_t levelVelocity[3] = {36, 84, 120}; // by stroke level: ghost, tap, accent
    std::int32_t graceVelocity = 52;
    double humanVelocity = 0.0; // largest random velocity deviation, +-
    double humanTime = 0.0;     // largest random time deviation in beats, +-
    std::int32_t seed = 1;
};

// The MIDI key of each voice, indexed by Stroke::voice (R, L, K, @). A negative key silences
// the voice.
struct Keys {
    std::int32_t notes[4] = {38, 38, 36, 78};
    bool operator==(const Keys&) const = default;
};

struct Params;

// Fills timing and keys from the parameters at a tempo: the one rule shared by the player, the
// export and the drag tile, so all three play the same notes. Reads each value once; any thread.
void fillTimingAndKeys(const Params& params, double bpm, Timing& timing, Keys& keys);

// The keys alone: the voicing's pair (or Note R and Note L with "Custom"), Kick note and Call
// note. Any thread.
Keys voiceKeys(const Params& params);

// What an export writes besides the notes, from the parameters at a tempo.
struct ExportShape {
    std::int32_t loops = 4; // Export loops
    double gate = 0.08;     // note length in beats
    std::int32_t channel = 9;
};
ExportShape exportShape(const Params& params, double bpm);

// A duration in milliseconds as beats at a tempo, the double nearest ms x bpm / 60000.
constexpr double msToBeats(double ms, double bpm) {
    return static_cast<double>(PreciseBeat{ms} * bpm / 60000.0L);
}

// The stream constants of the two humanisation draws of a stroke.
constexpr std::uint64_t kVelocityStream = 0x9192105c8367ccf5ull;
constexpr std::uint64_t kTimeStream = 0xde7f33488454a0cull;

// The humanisation hash: a value in [-1, 1) for one stroke (index = slot * 16 + stroke) of one
// loop. Stateless, so playback and export move the same stroke by the same amount.
constexpr double jitter(std::uint64_t index, std::uint64_t stream, std::int64_t loop,
                        std::int32_t seed) {
    std::uint64_t z = mix((index ^ stream) + kGolden);
    z = mix((static_cast<std::uint64_t>(loop) ^ z) + kGolden);
    z = mix((std::uint64_t{static_cast<std::uint32_t>(seed)} ^ z) + kGolden);
    return 2.0 * (static_cast<double>(z >> 11) * 0x1.0p-53) - 1.0;
}

// The length of one slot in beats, at perBeat slots to the beat.
inline double stepLength(std::int32_t perBeat, double rate) {
    return 1.0 / ((perBeat < 2 ? 1 : perBeat) * rate);
}
inline double stepLength(const Pattern& pattern, double rate) {
    return stepLength(pattern.perBeat, rate);
}

// stepLength as a Beat: a double, or a PreciseBeat.
template <class Beat>
Beat stepLengthAs(std::int32_t perBeat, double rate) {
    return Beat{1} / ((perBeat < 2 ? 1 : perBeat) * Beat{rate});
}

// A setting's value (a swing, a grace gap) as a Beat: as it is, or in extended precision the
// decimal it stands for.
template <class Beat>
Beat settingAs(double value) {
    if constexpr (std::is_same_v<Beat, double>)
        return value;
    else
        return intendedDecimal(value);
}

// Rounds half away from zero and keeps the result a playable velocity. Between 1 and 127,
// truncating velocity + 0.5 rounds exactly as llround does, without a call into the maths
// library for every note.
inline std::int32_t playableVelocity(double velocity) {
    if (!(velocity >= 1.0)) return 1; // NaN as well
    if (velocity >= 127.0) return 127;
    return static_cast<std::int32_t>(velocity + 0.5);
}

// How far the notes of a slot reach beyond its step, in beats: every note forEachHit gives for
// slot i lies within [i * step - before, (i + 1) * step + after], for a timing whose swing is
// 0..0.5 and whose grace gap and humanisation are not negative (as the parameters give).
// Swing delays a slot by at most half a step, a stroke and its bounces sound within the step
// from the slot's start, at most twelve graces lead into a slot, and humanisation moves a note
// by up to humanTime.
struct SlotReach {
    double before = 0.0;
    double after = 0.0;
};
inline SlotReach slotReach(const Timing& timing, double step) {
    return {kMaxStrokes * timing.graceGap + timing.humanTime, 0.5 * step + timing.humanTime};
}

// Calls emit(beatInLoop, voice, velocity) once for every note that slots first .. end - 1 of the
// pattern play in this loop (the range is clamped to the pattern): graces once, ordinary strokes
// once, buzz strokes once per bounce; in slot order, then stroke order. beatInLoop counts from
// the start of the loop and already holds swing and timing humanisation (a grace of the first
// slot may lie before 0), as a Beat: a double, or a PreciseBeat to which a caller adds the loop's
// start before it rounds to a double; velocity is 1..127.
template <class Beat = double, class Emit>
void forEachHitOfSlots(const Pattern& pattern, const Timing& timing, std::int64_t loop,
                       std::int32_t first, std::int32_t end, Emit&& emit) {
    const Beat step = stepLengthAs<Beat>(pattern.perBeat, timing.rate);
    const Beat swing = settingAs<Beat>(timing.swing) * step;
    const Beat graceGap = settingAs<Beat>(timing.graceGap);
    const std::int32_t length = std::clamp(pattern.length, 0, kMaxSlots);
    for (std::int32_t i = std::max(first, 0); i < std::min(end, length); ++i) {
        const Slot& slot = pattern.slots[i];
        const int count = std::min<int>(slot.count, kMaxStrokes);
        if (count == 0) continue;
        // Parity restarts with every loop, so a pattern of odd length swings the same each time.
        const Beat start = i * step + (i % 2 == 1 ? swing : Beat{0});
        // Graces sound before the slot's earliest main stroke, wherever it lies in the step.
        Beat earliest = -1;
        for (int k = 0; k < count; ++k) {
            const Stroke& s = slot.strokes[k];
            const Beat at = Beat(s.pos) / std::max<int>(s.div, 1);
            if (s.grace == 0 && (earliest < 0.0 || at < earliest)) earliest = at;
        }
        const Beat anchor = earliest < 0 ? start : start + earliest * step;

        for (int k = 0; k < count; ++k) {
            const Stroke& s = slot.strokes[k];
            const std::uint64_t index = std::uint32_t(i) * 16u + std::uint32_t(k);
            const double hv =
                timing.humanVelocity > 0.0
                    ? timing.humanVelocity * jitter(index, kVelocityStream, loop, timing.seed)
                    : 0.0;
            const double ht = timing.humanTime > 0.0
                                  ? timing.humanTime * jitter(index, kTimeStream, loop, timing.seed)
                                  : 0.0;
            if (s.grace >= 1) {
                emit(ht + (anchor - s.grace * graceGap), int{s.voice},
                     playableVelocity(hv + timing.graceVelocity));
                continue;
            }
            const Beat sub = step / std::max<int>(s.div, 1);
            const Beat t0 = ht + (s.pos * sub + start);
            const double base = hv + timing.levelVelocity[std::min<int>(s.level, 2)];
            const int bounces = s.buzz ? std::max(timing.buzzBounces, 2) : 1;
            const Beat bounceGap = sub / bounces;
            for (int l = 0; l < bounces; ++l)
                emit(t0 + l * bounceGap, int{s.voice},
                     playableVelocity((1.0 - 0.6 * l / bounces) * base));
        }
    }
}

// forEachHitOfSlots over every slot: all the notes the pattern plays in this loop.
template <class Beat = double, class Emit>
void forEachHit(const Pattern& pattern, const Timing& timing, std::int64_t loop, Emit&& emit) {
    forEachHitOfSlots<Beat>(pattern, timing, loop, 0, kMaxSlots, emit);
}

// The notes of loops 0 .. loops-1 played back to back, sorted by beat (equal beats keep the
// order they were played in), with notes of the same key less than 1e-9 beats apart merged into
// the loudest. Empty when loops <= 0 or loop 0 compiles to an empty pattern.
std::vector<NoteEvent> render(const Settings& settings, const Timing& timing, const Keys& keys,
                              std::int32_t loops);

} // namespace plok
