#include "engine/compiler.h"

#include "engine/hash.h"
#include "engine/library.h"
#include "engine/notation.h"
#include "engine/transforms.h"

#include <algorithm>
#include <numeric>

namespace plok {
namespace {

// One stream per kind of decision, so that no decision depends on how many others were made.
constexpr std::uint64_t kChimeraStream = 0xb6b290ed94d99fdaull;    // source of each beat
constexpr std::uint64_t kMorphStream = 0x58b2f980ff279d8bull;      // source of each step
constexpr std::uint64_t kChopSwapStream = 0xf9ca403e7ad9cfc9ull;   // whether a beat is swapped
constexpr std::uint64_t kChopSourceStream = 0x3d8e4a68d6d4e333ull; // which beat takes its place

std::int64_t floorMod(std::int64_t value, std::int64_t n) {
    const std::int64_t r = value % n;
    return r < 0 ? r + n : r;
}

// Copies only the slots in use.
void copyPattern(const Pattern& from, Pattern& to) {
    std::copy(from.slots, from.slots + from.length, to.slots);
    to.length = from.length;
    to.perBeat = from.perBeat;
}

// An own rudiment is copied as it was parsed; a library entry is parsed here.
void load(const Pattern* custom, std::int32_t rudiment, Pattern& into) {
    if (custom) {
        copyPattern(*custom, into);
        return;
    }
    const Rudiment& entry = kLibrary[std::clamp(rudiment, 0, kLibrarySize - 1)];
    ParseError error;
    if (parse(entry.notation, into, error))
        into.perBeat = entry.perBeat;
    else
        into.length = 0;
}

std::uint64_t seedOfLoop(const Settings& settings, std::int64_t loop) {
    const std::uint64_t seed = static_cast<std::uint32_t>(settings.seed);
    if (!settings.evolve) return seed;
    return mix((seed ^ mix(static_cast<std::uint64_t>(loop) + kGolden)) + kGolden);
}

// Steps that line A and B up again at the end of the loop, when that fits.
int spanOf(int n, int m) {
    const int lcm = n / std::gcd(n, m) * m;
    return lcm <= kMaxSlots ? lcm : std::max(n, m);
}

// Right hand, kick and calls from sa; left hand from sb. A source's graces go along only when
// its lead stroke is taken.
Slot hocketSlot(const Slot& sa, const Slot& sb) {
    Slot slot;
    auto take = [&slot](const Slot& source, std::optional<std::uint8_t> lead, std::uint8_t voice) {
        for (int k = 0; k < source.count && slot.count < kMaxStrokes; ++k) {
            const Stroke& stroke = source.strokes[k];
            const bool isGrace = stroke.grace > 0;
            if ((isGrace && lead == voice) || (!isGrace && stroke.voice == voice))
                slot.strokes[slot.count++] = stroke;
        }
    };
    const auto leadA = leadVoice(sa);
    for (std::uint8_t voice : {kRight, kKick, kCall})
        take(sa, leadA, voice);
    take(sb, leadVoice(sb), kLeft);
    return slot;
}

// B decides whether the step sounds and which voice leads it; A how it is played.
Slot graftSlot(const Slot& sa, const Slot& sb) {
    if (sa.count == 0 || sb.count == 0) return sb;
    Slot slot = sa;
    const auto leadA = leadVoice(sa), leadB = leadVoice(sb);
    if (leadA && leadB && *leadA != *leadB) {
        for (int k = 0; k < slot.count; ++k) {
            std::uint8_t& voice = slot.strokes[k].voice;
            if (voice == *leadA)
                voice = *leadB;
            else if (voice == *leadB)
                voice = *leadA;
        }
    }
    return slot;
}

// A's strokes on the right hand, B's on the left.
Slot duetSlot(const Slot& sa, const Slot& sb) {
    Slot slot;
    auto take = [&slot](const Slot& source, std::uint8_t from, std::uint8_t to) {
        for (int k = 0; k < source.count && slot.count < kMaxStrokes; ++k) {
            Stroke stroke = source.strokes[k];
            if (stroke.voice == from) stroke.voice = to;
            slot.strokes[slot.count++] = stroke;
        }
    };
    take(sa, kLeft, kRight);
    take(sb, kRight, kLeft);
    return slot;
}

// What every slot of one loop is made from.
struct LoopPlan {
    std::int32_t n = 0;         // A's length
    std::int32_t m = 0;         // B's length
    std::int32_t length = 0;    // the blend's length, before and after the transforms
    std::int32_t beatSteps = 1; // steps to a beat
    std::int64_t bOffset = 0;   // Phase moves B that many steps earlier against A
    std::uint64_t loopSeed = 0;
};

// The blend's length: every step of A and B in turn, or a span lining them up, within the
// pattern's capacity.
std::int32_t blendLength(std::int32_t blend, std::int32_t n, std::int32_t m) {
    switch (blend) {
    case kBlendChain:
        return std::min(n + m, kMaxSlots);
    case kBlendSplice:
        return (n + 1) / 2 + (m - m / 2);
    case kBlendChimera:
    case kBlendMorph:
    case kBlendHocket:
    case kBlendGraft:
    case kBlendDuet:
        return spanOf(n, m);
    default: // A, Chop, and any style outside the table
        return n;
    }
}

std::int32_t perBeatOf(const Settings& settings, const Scratch& scratch) {
    // Grid sets how many steps make a beat: it changes the tempo of the steps, not their order.
    return settings.grid > 0 ? settings.grid : scratch.a.perBeat;
}

// Drift adds a step of phase every `drift` loops.
LoopPlan planOf(const Settings& settings, std::int64_t loop, const Scratch& scratch) {
    LoopPlan plan;
    plan.n = scratch.a.length;
    plan.m = scratch.b.length;
    plan.length = blendLength(settings.blend, plan.n, plan.m);
    plan.beatSteps = std::max(perBeatOf(settings, scratch), 1);
    const std::int64_t driftSteps = settings.drift > 0 ? loop / settings.drift : 0;
    plan.bOffset =
        floorMod(floorMod(settings.phase, plan.m) + floorMod(driftSteps, plan.m), plan.m);
    plan.loopSeed = seedOfLoop(settings, loop);
    return plan;
}

// Chop cuts A into beats, each possibly replaced by a drawn one: the beat of A that plays as
// beat k.
std::int32_t choppedBeat(const Settings& settings, const LoopPlan& plan, std::int32_t k) {
    const std::int32_t beats = (plan.n + plan.beatSteps - 1) / plan.beatSteps;
    const auto at = static_cast<std::uint64_t>(k);
    if (!(uniformAt(plan.loopSeed, kChopSwapStream, at) < settings.amount)) return k;
    const double drawn = uniformAt(plan.loopSeed, kChopSourceStream, at);
    return std::min(static_cast<std::int32_t>(drawn * beats), beats - 1);
}

// Slot i of the blend of A and B (B moved by the phase), before the transforms.
Slot blendedSlot(const Settings& settings, const LoopPlan& plan, const Scratch& scratch,
                 std::int32_t i) {
    const Slot* a = scratch.a.slots;
    const auto b = [&](std::int64_t j) -> const Slot& {
        return scratch.b.slots[(plan.bOffset + j) % plan.m];
    };
    const auto fromB = [&](std::uint64_t stream, std::int32_t index) {
        return uniformAt(plan.loopSeed, stream, static_cast<std::uint64_t>(index)) <
               settings.amount;
    };
    switch (settings.blend) {
    case kBlendChain:
        return i < plan.n ? a[i] : b(i - plan.n);
    case kBlendSplice: {
        const std::int32_t half = (plan.n + 1) / 2;
        return i < half ? a[i] : b(plan.m / 2 + (i - half));
    }
    case kBlendChimera:
        return fromB(kChimeraStream, i / plan.beatSteps) ? b(i % plan.m) : a[i % plan.n];
    case kBlendMorph:
        return fromB(kMorphStream, i) ? b(i % plan.m) : a[i % plan.n];
    case kBlendHocket:
        return hocketSlot(a[i % plan.n], b(i % plan.m));
    case kBlendGraft:
        return graftSlot(a[i % plan.n], b(i % plan.m));
    case kBlendDuet:
        return duetSlot(a[i % plan.n], b(i % plan.m));
    case kBlendChop: {
        const std::int32_t beat = choppedBeat(settings, plan, i / plan.beatSteps);
        return a[(beat * plan.beatSteps + i % plan.beatSteps) % plan.n];
    }
    default: // A, and any style outside the table
        return a[i];
    }
}

} // namespace

std::optional<std::uint8_t> leadVoice(const Slot& slot) {
    const Stroke* lead = nullptr;
    for (int k = 0; k < slot.count; ++k) {
        const Stroke& stroke = slot.strokes[k];
        // pos / div < lead's pos / div, exactly: both divs are positive.
        if (stroke.grace == 0 && (!lead || stroke.pos * lead->div < lead->pos * stroke.div))
            lead = &stroke;
    }
    if (!lead) return std::nullopt;
    return lead->voice;
}

void loadRudiments(const Settings& settings, Scratch& scratch) {
    load(settings.customA, settings.rudimentA, scratch.a);
    load(settings.customB, settings.rudimentB, scratch.b);
    if (scratch.b.length == 0) copyPattern(scratch.a, scratch.b); // an unusable B plays A
}

LoopShape loopShape(const Settings& settings, const Scratch& scratch) {
    if (scratch.a.length == 0) return {};
    return {blendLength(settings.blend, scratch.a.length, scratch.b.length),
            perBeatOf(settings, scratch)};
}

void compileSlots(const Settings& settings, std::int64_t loop, std::int32_t first, std::int32_t end,
                  Pattern& out, const Scratch& scratch) {
    out.length = 0;
    if (scratch.a.length == 0) return;
    const LoopPlan plan = planOf(settings, loop, scratch);
    out.length = plan.length;
    out.perBeat = perBeatOf(settings, scratch);
    for (std::int32_t i = std::max(first, 0); i < std::min(end, plan.length); ++i) {
        const std::int32_t source = sourceIndex(settings, i, plan.length);
        out.slots[i] = blendedSlot(settings, plan, scratch, source);
        transformSlot(settings, plan.loopSeed, source, out.slots[i]);
    }
}

void compileLoaded(const Settings& settings, std::int64_t loop, Pattern& out,
                   const Scratch& scratch) {
    compileSlots(settings, loop, 0, kMaxSlots, out, scratch);
}

void compile(const Settings& settings, std::int64_t loop, Pattern& out, Scratch& scratch) {
    loadRudiments(settings, scratch);
    compileLoaded(settings, loop, out, scratch);
}

} // namespace plok
