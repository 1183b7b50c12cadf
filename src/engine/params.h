// The 34 host parameters: their table, the store that holds their current plain values, the
// one rule by which a value enters the store, and their display texts.
//
// Values are plain values in each parameter's own unit, never normalised. The store is read and
// written from any thread (the audio thread, the main thread, the editor) without a lock: each
// value is one relaxed atomic 64-bit float, and no operation needs two values to agree.
#pragma once

#include "engine/settings.h"

#include <atomic>
#include <cstdint>

namespace plok {

enum ParamId : std::uint32_t {
    kParamRudimentA = 0,
    kParamRudimentB = 1,
    kParamBlend = 2,
    kParamAmount = 3,
    kParamSeed = 4,
    kParamEvolve = 5,
    kParamMutate = 6,
    kParamPhase = 7,
    kParamDrift = 8,
    kParamGrid = 9,
    kParamRate = 10,
    kParamRotate = 11,
    kParamReverse = 12,
    kParamInvert = 13,
    kParamSwing = 14,
    kParamTrigger = 15,
    kParamVoicing = 16,
    kParamNoteR = 17,
    kParamNoteL = 18,
    kParamKickNote = 19,
    kParamCallNote = 20,
    kParamChannel = 21,
    kParamAccentVel = 22,
    kParamTapVel = 23,
    kParamGhostVel = 24,
    kParamGraceVel = 25,
    kParamGraceGap = 26,
    kParamBuzzBounces = 27,
    kParamGate = 28,
    kParamHumanVel = 29,
    kParamHumanTime = 30,
    kParamExportMidi = 31,
    kParamExportLoops = 32,
    kParamRollStyles = 33,
};

constexpr std::uint32_t kParamCount = 34;

// One row of the parameter table. The host flags are plain data here; the plug-in shell turns
// them into its interface's flags.
struct ParamDesc {
    std::uint32_t id; // equals the row's index
    const char* name;
    double min;
    double max;
    double defaultValue;
    bool stepped;     // the value is always an integer
    bool automatable; // the host may record and play back changes
    bool enumeration; // the host may show the value texts as a list
};

extern const ParamDesc kParamDescs[kParamCount];

// The drum voicings, indexed by the Voicing parameter. The last row, "Custom", has no keys of
// its own: it plays the Note R and Note L parameters.
struct Voicing {
    const char* name;
    std::int32_t noteR;
    std::int32_t noteL;
};

constexpr int kVoicingCount = 17;
constexpr int kCustomVoicing = kVoicingCount - 1;
extern const Voicing kVoicings[kVoicingCount];

// The step-rate multipliers, indexed by the Rate parameter.
constexpr double kRates[3] = {0.5, 1.0, 2.0};

// Rounds to the nearest integer, halves away from zero.
double nearest(double value);

// The parameter store. Constructed holding every default value.
struct Params {
    Params();

    // The stored value of id, which must be below kParamCount. Any thread.
    double get(std::uint32_t id) const { return values[id].load(std::memory_order_relaxed); }

    // A snapshot of the compiler's settings, with no own rudiments (customA and customB null).
    // Reads each value once. Any thread.
    Settings settings() const;
    // The step-rate multiplier the Rate parameter selects. Any thread.
    double rate() const;

    // Writes the display text of value for id, truncated to size - 1 characters and terminated
    // (nothing is written when size is 0). False, writing nothing, for an unknown id, a value
    // that is not a number, or a rudiment, blend or voicing outside its table. The texts follow
    // the process's number formatting, as the host's other texts do. Any thread but the audio
    // thread.
    static bool valueToText(std::uint32_t id, double value, char* buffer, std::uint32_t size);

    // Reads a display text (or a bare number) back to a plain value, not clamped: pass it
    // through applyParam. Roll styles' "N of 11 styles" reads as the first N families. True
    // with out set; false with out untouched for an unknown id, a text with no readable value,
    // or a value that is not finite. Any thread but the audio thread.
    static bool textToValue(std::uint32_t id, const char* text, double& out);

    // Invariant: each value lies in its row's [min, max] and is an integer for stepped rows.
    // Write only through applyParam.
    std::atomic<double> values[kParamCount];
};

// The apply rule, the one way a value enters the store: ids from kParamCount up and NaN values
// are ignored, any other value is clamped to the row's range and rounded when stepped. For
// "Export MIDI" values below 0 store 0 and others are rounded after clamping to 1. Returns true
// exactly when this call raised "Export MIDI" from below 0.5 to 1; the caller owns what that
// starts. Any thread.
bool applyParam(Params& params, std::uint32_t id, double value);

} // namespace plok
