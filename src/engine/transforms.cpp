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

// Only a slot of one plain main stroke can mutate; whether and how is drawn for its index.
void mutate(double chance, std::uint64_t loopSeed, std::int32_t index, Slot& slot) {
    const auto at = static_cast<std::uint64_t>(index);
    if (!(uniformAt(loopSeed, kMutateChanceStream, at) < chance)) return;
    const Stroke& only = slot.strokes[0];
    if (slot.count != 1 || only.grace != 0 || only.buzz) return;
    const int choice =
        static_cast<int>(uniformAt(loopSeed, kMutateChoiceStream, at) * kMutationCount);
    mutateSlot(slot, static_cast<Mutation>(std::min(choice, kMutationCount - 1)));
}

// Backwards in time inside the slot. Graces keep their values and so still lead into the
// slot's earliest main stroke, which is now the one that used to be the latest.
void reverseInside(Slot& slot) {
    for (int k = 0; k < slot.count; ++k) {
        Stroke& stroke = slot.strokes[k];
        if (stroke.grace == 0) stroke.pos = static_cast<std::uint8_t>(stroke.div - 1 - stroke.pos);
    }
}

void invert(Slot& slot) {
    for (int k = 0; k < slot.count; ++k) {
        std::uint8_t& voice = slot.strokes[k].voice;
        if (voice == kRight || voice == kLeft) voice = otherHand(voice);
    }
}

} // namespace

// Rotate puts the old slot `rotate` steps later first; Reverse then turns the order around.
std::int32_t sourceIndex(const Settings& settings, std::int32_t index, std::int32_t length) {
    const std::int32_t rotated = settings.reverse ? length - 1 - index : index;
    if (settings.rotate == 0) return rotated;
    const std::int32_t offset = ((settings.rotate % length) + length) % length;
    return (offset + rotated) % length;
}

void transformSlot(const Settings& settings, std::uint64_t loopSeed, std::int32_t source,
                   Slot& slot) {
    if (settings.mutate > 0) mutate(settings.mutate, loopSeed, source, slot);
    if (settings.reverse) reverseInside(slot);
    if (settings.invert) invert(slot);
}

} // namespace plok
