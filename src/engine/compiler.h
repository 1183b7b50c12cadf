// The pattern compiler: settings and a loop index in, the pattern of that loop out.
//
// compile is a pure function of its inputs. Every random decision is a hash of the seed (and,
// under Evolve, the loop index) and the position, so any loop can be compiled alone and gives
// the same pattern in the player, an export and the editor. It allocates nothing and takes no
// lock: the audio thread calls it. Each thread owns its own output Pattern and Scratch.
#pragma once

#include "engine/pattern.h"
#include "engine/settings.h"

#include <cstdint>
#include <optional>

namespace plok {

// The compiler's working storage: the two rudiments as loaded, reused across calls.
struct Scratch {
    Pattern a; // rudiment A as loaded
    Pattern b; // rudiment B as loaded
};

// Fills out with the pattern of loop (0 for the first; negative loops follow the same
// formulas). An empty or unreadable A gives length 0 and leaves out.perBeat as it was. The
// length and perBeat of the result never depend on loop. The same as loadRudiments followed
// by compileLoaded.
void compile(const Settings& settings, std::int64_t loop, Pattern& out, Scratch& scratch);

// Loads rudiments A and B into scratch.a and scratch.b (an unusable B becomes A). Parsing a
// library entry is most of compile's work: a caller that compiles many loops or settings over the
// same rudiments may load them once.
void loadRudiments(const Settings& settings, Scratch& scratch);

// compile on rudiments that loadRudiments loaded for the same rudimentA/B and
// customA/B. Leaves scratch.a and scratch.b as they were.
void compileLoaded(const Settings& settings, std::int64_t loop, Pattern& out,
                   const Scratch& scratch);

// The length and steps per beat of every loop's pattern on the loaded rudiments, without
// compiling one (length 0 when A is empty or unreadable, perBeat then unset).
struct LoopShape {
    std::int32_t length = 0;
    std::int32_t perBeat = 4;
};
LoopShape loopShape(const Settings& settings, const Scratch& scratch);

// Each slot of a pattern is made on its own, from a few slots of the loaded rudiments: this
// compiles only slots first .. end-1 (clamped to the pattern) of loop into out and sets its
// length and perBeat, leaving its other slots as they were. A player compiles just the slots a
// block reaches. compileLoaded is compileSlots over every slot.
void compileSlots(const Settings& settings, std::int64_t loop, std::int32_t first, std::int32_t end,
                  Pattern& out, const Scratch& scratch);

// The voice of the slot's earliest main stroke (the first of equal ones), none for a slot
// without main strokes. Graces belong to it.
std::optional<std::uint8_t> leadVoice(const Slot& slot);

} // namespace plok
