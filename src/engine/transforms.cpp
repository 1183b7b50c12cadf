#include "engine/transforms.h"

#include "engine/hash.h"

#include <algorithm>

namespace plok {
namespace {

constexpr std::uint64_t kMutateChanceStream = 0x42f72df4e4c2c4ddull; // whether slot i mutates
constexpr std::uint64_t kMutateChoiceStream = 0xcec7087f8f002fdfull; // which mutation it gets

enum Mutation { kFlam, kDrag, kDouble, kToggleAccent, kBuzz, kGhostNote, kDrop };
constexpr int kMutationCount = kDrop + 1; // all equally likely
constexpr int kMaxDiv = 255;              // Stroke::div is 8 bits

std::uint8_t otherHand(std::uint8_t voice) {
    return voice == kRight ? kLeft : kRight;
}

Stroke graceOf(std::uint8_t voice, std::uint8_t grace) {
    Stroke stroke;
    stroke.voice = voice;
    stroke.level = kGhost;
    stroke.grace = grace;
    return stroke;
}

// Only a slot of one plain main stroke can mutate.
void mutateSlot(Slot& slot, Mutation mutation) {
    Stroke& stroke = slot.strokes[0];
    const bool hand = stroke.voice == kRight || stroke.voice == kLeft;
    switch (mutation) {
    case kFlam:
    case kDrag:
        // Kick and call strokes have no graces: they are accented instead.
        if (!hand) {
            stroke.level = kAccent;
            break;
        }
        slot.strokes[slot.count++] = graceOf(otherHand(stroke.voice), 1);
        if (mutation == kDrag) slot.strokes[slot.count++] = graceOf(otherHand(stroke.voice), 2);
        break;
    case kDouble: {
        Stroke second = stroke;
        if (stroke.pos < 2) {
            // The step in halves, the stroke keeping its pos; the added one takes the second.
            stroke.div = 2;
            second.pos = 1;
        } else if (stroke.div <= kMaxDiv / 2) {
            // Halving the step would put a stroke this late past its end: it splits its own
            // sub-position in two instead.
            stroke.pos = static_cast<std::uint8_t>(2 * stroke.pos);
            stroke.div = static_cast<std::uint8_t>(2 * stroke.div);
            second.pos = static_cast<std::uint8_t>(stroke.pos + 1);
        } else {
            break; // too fine a step to split
        }
        second.div = stroke.div;
        if (second.level == kAccent) second.level = kTap;
        slot.strokes[slot.count++] = second;
        break;
    }
    case kToggleAccent:
        stroke.level = stroke.level == kAccent ? kTap : kAccent;
        break;
    case kBuzz:
        stroke.buzz = 1;
        break;
    case kGhostNote:
        stroke.level = kGhost;
        break;
    case kDrop:
        slot.count = 0;
        break;
    }
}

void mutate(double chance, std::uint64_t loopSeed, Pattern& pattern) {
    for (int i = 0; i < pattern.length; ++i) {
        const auto index = static_cast<std::uint64_t>(i);
        if (!(uniformAt(loopSeed, kMutateChanceStream, index) < chance)) continue;
        Slot& slot = pattern.slots[i];
        const Stroke& only = slot.strokes[0];
        if (slot.count != 1 || only.grace != 0 || only.buzz) continue;
        const int choice =
            static_cast<int>(uniformAt(loopSeed, kMutateChoiceStream, index) * kMutationCount);
        mutateSlot(slot, static_cast<Mutation>(std::min(choice, kMutationCount - 1)));
    }
}

// The old slot `rotate` steps later comes first.
void rotate(std::int32_t steps, Pattern& pattern, Pattern& temp) {
    const int n = pattern.length;
    if (n == 0) return;
    const int offset = ((steps % n) + n) % n;
    for (int j = 0; j < n; ++j)
        temp.slots[j] = pattern.slots[(offset + j) % n];
    std::copy(temp.slots, temp.slots + n, pattern.slots);
}

// Backwards in time, inside each slot too. Graces keep their values and so still lead into
// the slot's earliest main stroke, which is now the one that used to be the latest.
void reverse(Pattern& pattern) {
    std::reverse(pattern.slots, pattern.slots + pattern.length);
    for (int i = 0; i < pattern.length; ++i) {
        Slot& slot = pattern.slots[i];
        for (int k = 0; k < slot.count; ++k) {
            Stroke& stroke = slot.strokes[k];
            if (stroke.grace == 0)
                stroke.pos = static_cast<std::uint8_t>(stroke.div - 1 - stroke.pos);
        }
    }
}

void invert(Pattern& pattern) {
    for (int i = 0; i < pattern.length; ++i) {
        Slot& slot = pattern.slots[i];
        for (int k = 0; k < slot.count; ++k) {
            std::uint8_t& voice = slot.strokes[k].voice;
            if (voice == kRight || voice == kLeft) voice = otherHand(voice);
        }
    }
}

} // namespace

void applyTransforms(const Settings& settings, std::uint64_t loopSeed, Pattern& pattern,
                     Pattern& temp) {
    if (settings.mutate > 0) mutate(settings.mutate, loopSeed, pattern);
    if (settings.rotate != 0) rotate(settings.rotate, pattern, temp);
    if (settings.reverse) reverse(pattern);
    if (settings.invert) invert(pattern);
}

} // namespace plok
