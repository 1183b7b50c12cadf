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

// Slots past the capacity are dropped without notice.
void append(Pattern& out, const Slot& slot) {
    if (out.length < kMaxSlots) out.slots[out.length++] = slot;
}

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

// Phase moves B that many steps earlier against A; Drift adds a step every `drift` loops.
void phaseB(const Settings& settings, std::int64_t loop, Scratch& scratch) {
    const Pattern& b = scratch.b;
    const std::int64_t driftSteps = settings.drift > 0 ? loop / settings.drift : 0;
    const std::int64_t offset =
        floorMod(floorMod(settings.phase, b.length) + floorMod(driftSteps, b.length), b.length);
    for (int j = 0; j < b.length; ++j)
        scratch.bPhased.slots[j] = b.slots[(offset + j) % b.length];
    scratch.bPhased.length = b.length;
    scratch.bPhased.perBeat = b.perBeat;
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

// A cut into beats of D steps, each beat possibly replaced by a drawn one.
void chop(const Settings& settings, std::uint64_t loopSeed, int beatSteps, const Pattern& a,
          Pattern& out) {
    const int n = a.length;
    const int beats = (n + beatSteps - 1) / beatSteps;
    for (int k = 0; k < beats; ++k) {
        int source = k;
        if (uniformAt(loopSeed, kChopSwapStream, static_cast<std::uint64_t>(k)) < settings.amount) {
            const double drawn =
                uniformAt(loopSeed, kChopSourceStream, static_cast<std::uint64_t>(k));
            source = std::min(static_cast<int>(drawn * beats), beats - 1);
        }
        for (int j = 0; j < beatSteps && k * beatSteps + j < n; ++j)
            append(out, a.slots[(source * beatSteps + j) % n]);
    }
}

void blend(const Settings& settings, std::uint64_t loopSeed, const Scratch& scratch, Pattern& out) {
    const Pattern &a = scratch.a, &b = scratch.bPhased;
    const int n = a.length, m = b.length;
    const int span = spanOf(n, m);
    const int beatSteps = std::max(out.perBeat, 1);
    auto fromB = [&](std::uint64_t stream, int index) {
        return uniformAt(loopSeed, stream, static_cast<std::uint64_t>(index)) < settings.amount;
    };
    switch (settings.blend) {
    case kBlendChain:
        for (int i = 0; i < n; ++i)
            append(out, a.slots[i]);
        for (int i = 0; i < m; ++i)
            append(out, b.slots[i]);
        break;
    case kBlendSplice:
        for (int i = 0; i < (n + 1) / 2; ++i)
            append(out, a.slots[i]);
        for (int i = m / 2; i < m; ++i)
            append(out, b.slots[i]);
        break;
    case kBlendChimera:
    case kBlendMorph:
        for (int i = 0; i < span; ++i) {
            const bool takeB = settings.blend == kBlendChimera
                                   ? fromB(kChimeraStream, i / beatSteps)
                                   : fromB(kMorphStream, i);
            append(out, takeB ? b.slots[i % m] : a.slots[i % n]);
        }
        break;
    case kBlendHocket:
        for (int i = 0; i < span; ++i)
            append(out, hocketSlot(a.slots[i % n], b.slots[i % m]));
        break;
    case kBlendGraft:
        for (int i = 0; i < span; ++i)
            append(out, graftSlot(a.slots[i % n], b.slots[i % m]));
        break;
    case kBlendDuet:
        for (int i = 0; i < span; ++i)
            append(out, duetSlot(a.slots[i % n], b.slots[i % m]));
        break;
    case kBlendChop:
        chop(settings, loopSeed, beatSteps, a, out);
        break;
    default: // A, and any style outside the table
        for (int i = 0; i < n; ++i)
            append(out, a.slots[i]);
        break;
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

void compileLoaded(const Settings& settings, std::int64_t loop, Pattern& out, Scratch& scratch) {
    out.length = 0;
    if (scratch.a.length == 0) return;
    phaseB(settings, loop, scratch);
    const std::uint64_t loopSeed = seedOfLoop(settings, loop);
    // Grid sets how many steps make a beat: it changes the tempo of the steps, not their order.
    out.perBeat = settings.grid > 0 ? settings.grid : scratch.a.perBeat;
    blend(settings, loopSeed, scratch, out);
    applyTransforms(settings, loopSeed, out, scratch.bPhased);
}

void compile(const Settings& settings, std::int64_t loop, Pattern& out, Scratch& scratch) {
    loadRudiments(settings, scratch);
    compileLoaded(settings, loop, out, scratch);
}

} // namespace plok
