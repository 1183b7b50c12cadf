#include "engine/smf.h"

#include <algorithm>
#include <cmath>

namespace plok {
namespace {

// One channel event before encoding. At equal ticks note-offs (order 0) go before note-ons, so a
// note repeated right at the end of the previous one is not cut short by its own note-off.
struct Raw {
    std::int64_t tick;
    std::int32_t order;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};

constexpr std::uint32_t kLargestTempo = 0xFFFFFF; // microseconds per quarter note in 24 bits

std::int64_t ticks(double beats) {
    return std::llround(beats * kTicksPerBeat);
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

std::vector<Raw> channelEvents(const std::vector<NoteEvent>& events, double gate,
                               std::int32_t channel) {
    const std::int64_t gateTicks = std::max<std::int64_t>(ticks(gate), 1);
    std::vector<Raw> raws;
    raws.reserve(events.size() * 2);
    for (const NoteEvent& e : events) {
        const std::int64_t on = ticks(e.beat);
        const auto key = static_cast<std::uint8_t>(e.note);
        raws.push_back({on, 1, static_cast<std::uint8_t>(0x90 | channel), key,
                        static_cast<std::uint8_t>(e.velocity)});
        raws.push_back({on + gateTicks, 0, static_cast<std::uint8_t>(0x80 | channel), key, 0});
    }
    std::stable_sort(raws.begin(), raws.end(), [](const Raw& a, const Raw& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    return raws;
}

std::vector<std::uint8_t> trackData(const std::vector<Raw>& raws, double bpm) {
    std::vector<std::uint8_t> track = {0x00, 0xFF, 0x51, 0x03};
    putBigEndian(track, microsecondsPerBeat(bpm), 3);
    std::int64_t previous = 0; // the first delta is the first event's own time
    for (const Raw& r : raws) {
        putVariableLength(track, static_cast<std::uint32_t>(r.tick - previous));
        track.insert(track.end(), {r.status, r.data1, r.data2});
        previous = r.tick;
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    return track;
}

} // namespace

std::vector<std::uint8_t> toSmf(const std::vector<NoteEvent>& events, double gate,
                                std::int32_t channel, double bpm) {
    const std::vector<std::uint8_t> track = trackData(channelEvents(events, gate, channel), bpm);
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    putBigEndian(file, kTicksPerBeat, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    putBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

} // namespace plok
