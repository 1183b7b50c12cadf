#include "engine/smf.h"

#include <algorithm>
#include <cmath>

namespace plok {
namespace {

constexpr std::uint32_t kLargestTempo = 0xFFFFFF; // microseconds per quarter note in 24 bits
constexpr std::size_t kTrackLengthAt = 18;
constexpr std::size_t kTrackDataAt = 22;

// Rounds half away from zero like llround, but inline: it runs twice per note. Exact for every
// beat a rendering can hold (the fraction x - trunc(x) of a double is exact).
std::int64_t ticks(double beats) {
    const double x = beats * kTicksPerBeat;
    auto tick = static_cast<std::int64_t>(x);
    const double fraction = x - static_cast<double>(tick);
    if (fraction >= 0.5) ++tick;
    if (fraction <= -0.5) --tick;
    return tick;
}

std::uint32_t microsecondsPerBeat(double bpm) {
    const double us = 60'000'000.0 / bpm;
    return us >= kLargestTempo ? kLargestTempo : static_cast<std::uint32_t>(std::llround(us));
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// 7 bits a byte, most significant group first, bit 7 set on all but the last byte.
void putVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    int shift = 28;
    while (shift > 0 && (value >> shift) == 0)
        shift -= 7;
    for (; shift > 0; shift -= 7)
        out.push_back(static_cast<std::uint8_t>(0x80 | (value >> shift)));
    out.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

// The most bytes the track of these sorted notes can take: every message has three bytes and a
// delta of at least one, and as the deltas add up to the last tick, at most lastTick / 128 of
// them need a second byte, lastTick / 128^2 a third, and so on. Reserving this (and no more, which
// would leave the allocator mapping fresh memory for every export) spares the copies of growth.
std::size_t largestTrackLength(const std::vector<NoteEvent>& notes, std::int64_t gateTicks) {
    constexpr std::size_t kTempoAndEnd = 7 + 4;
    if (notes.empty()) return kTempoAndEnd;
    std::size_t length = kTempoAndEnd + 2 * 4 * notes.size();
    for (std::int64_t t = (ticks(notes.back().beat) + gateTicks) >> 7; t > 0; t >>= 7)
        length += static_cast<std::size_t>(t);
    return length;
}

// Rounding keeps the order of beats, so notes sorted by beat are sorted by tick as well.
constexpr auto earlierBeat = [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; };
constexpr auto earlierTick = [](const NoteEvent& a, const NoteEvent& b) {
    return ticks(a.beat) < ticks(b.beat);
};

} // namespace

std::vector<std::uint8_t> toSmf(const std::vector<NoteEvent>& events, double gate,
                                std::int32_t channel, double bpm, std::string_view trackName) {
    const std::int64_t gateTicks = std::max<std::int64_t>(ticks(gate), 1);
    const auto noteOn = static_cast<std::uint8_t>(0x90 | channel);
    const auto noteOff = static_cast<std::uint8_t>(0x80 | channel);
    // Notes in time order, equal ticks in list order. A rendered list already is.
    std::vector<NoteEvent> sortedCopy;
    const std::vector<NoteEvent>* notes = &events;
    if (!std::is_sorted(events.begin(), events.end(), earlierBeat)) {
        sortedCopy = events;
        std::stable_sort(sortedCopy.begin(), sortedCopy.end(), earlierTick);
        notes = &sortedCopy;
    }

    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    constexpr std::size_t kNameEventHead = 3 + 4; // delta, meta type, length of up to 4 bytes
    file.reserve(kTrackDataAt + largestTrackLength(*notes, gateTicks) + kNameEventHead +
                 trackName.size());
    putBigEndian(file, kTicksPerBeat, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0}); // the length is filled in last
    if (!trackName.empty()) {
        file.insert(file.end(), {0x00, 0xFF, 0x03});
        putVariableLength(file, static_cast<std::uint32_t>(trackName.size()));
        file.insert(file.end(), trackName.begin(), trackName.end());
    }
    file.insert(file.end(), {0x00, 0xFF, 0x51, 0x03});
    putBigEndian(file, microsecondsPerBeat(bpm), 3);

    // Every note lasts the same, so the note-offs follow in the notes' order. Merging the two
    // sequences, note-offs first at equal ticks, keeps a note repeated right at the end of the
    // previous one from being cut short by that one's note-off.
    std::int64_t previous = 0; // the first delta is the first event's own time
    auto put = [&](std::int64_t tick, std::uint8_t status, std::int32_t key,
                   std::int32_t velocity) {
        putVariableLength(file, static_cast<std::uint32_t>(tick - previous));
        file.push_back(status);
        file.push_back(static_cast<std::uint8_t>(key));
        file.push_back(static_cast<std::uint8_t>(velocity));
        previous = tick;
    };
    const std::vector<NoteEvent>& n = *notes;
    std::size_t on = 0, off = 0;
    std::int64_t onTick = n.empty() ? 0 : ticks(n[0].beat);
    std::int64_t offTick = onTick + gateTicks;
    while (off < n.size()) {
        if (on < n.size() && onTick < offTick) {
            put(onTick, noteOn, n[on].note, n[on].velocity);
            if (++on < n.size()) onTick = ticks(n[on].beat);
        } else {
            put(offTick, noteOff, n[off].note, 0);
            if (++off < n.size()) offTick = ticks(n[off].beat) + gateTicks;
        }
    }
    file.insert(file.end(), {0x00, 0xFF, 0x2F, 0x00});

    const auto trackLength = static_cast<std::uint32_t>(file.size() - kTrackDataAt);
    for (int i = 0; i < 4; ++i)
        file[kTrackLengthAt + i] = static_cast<std::uint8_t>(trackLength >> (24 - 8 * i));
    return file;
}

} // namespace plok
