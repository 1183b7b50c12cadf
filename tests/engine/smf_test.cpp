#include "engine/smf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace plok {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kHeaderAndTempo = 22 + 7;

// The channel events of a file: everything between the tempo event and the end of track.
Bytes channelEvents(const Bytes& file) {
    if (file.size() < kHeaderAndTempo + 4) return {};
    return Bytes(file.begin() + kHeaderAndTempo, file.end() - 4);
}

TEST(Smf, AnEmptyListIsHeaderTempoAndEndOfTrack) {
    const Bytes expected = {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,    0,
                            1,    0x03, 0xC0, 'M',  'T',  'r',  'k',  0,    0,    0,    0x0B,
                            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(toSmf({}, 0.08, 9, 120), expected);
}

TEST(Smf, OneNoteIsTheWorkedExample) {
    const Bytes expected = {0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
                            0x01, 0x03, 0xC0, 0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x13,
                            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x99, 0x26, 0x54,
                            0x4D, 0x89, 0x26, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(toSmf({{0.0, 38, 84}}, 0.08, 9, 120), expected);
}

TEST(Smf, OrdersEventsAndEncodesDeltas) {
    struct Case {
        const char* name;
        std::vector<NoteEvent> notes;
        double gate;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {"a repetition right at the end: its note-off comes first, delta 0",
         {{0.0, 38, 84}, {0.1, 38, 90}},
         0.1,
         {0x00, 0x90, 38, 84, 0x60, 0x80, 38, 0, 0x00, 0x90, 38, 90, 0x60, 0x80, 38, 0}},
        {"overlapping repetitions are not shortened",
         {{0.0, 38, 84}, {0.05, 38, 90}},
         0.1,
         {0x00, 0x90, 38, 84, 0x30, 0x90, 38, 90, 0x30, 0x80, 38, 0, 0x30, 0x80, 38, 0}},
        {"the writer sorts; equal onsets keep their list order",
         {{1.0, 40, 1}, {0.0, 36, 2}, {0.0, 37, 3}},
         0.1,
         {0x00, 0x90, 36, 2,    0x00, 0x90, 37, 3, 0x60, 0x80, 36, 0, 0x00,
          0x80, 37,   0,  0x86, 0x60, 0x90, 40, 1, 0x60, 0x80, 40, 0}},
        {"a gate rounding to 0 ticks lasts 1 tick",
         {{0.0, 38, 84}},
         0.0001,
         {0x00, 0x90, 38, 84, 0x01, 0x80, 38, 0}},
        {"delta 127 is one byte, 128 two",
         {{127.0 / 960, 38, 84}},
         128.0 / 960,
         {0x7F, 0x90, 38, 84, 0x81, 0x00, 0x80, 38, 0}},
        {"deltas of three and four bytes",
         {{16384.0 / 960, 38, 84}},
         2097152.0 / 960,
         {0x81, 0x80, 0x00, 0x90, 38, 84, 0x81, 0x80, 0x80, 0x00, 0x80, 38, 0}},
        {"beat 1 is tick 960, half a tick rounds up",
         {{1.0, 38, 84}, {1.0 + 0.5 / 960, 39, 84}},
         1.0 / 960,
         {0x87, 0x40, 0x90, 38, 84, 0x01, 0x80, 38, 0, 0x00, 0x90, 39, 84, 0x01, 0x80, 39, 0}},
        {"keys and velocities keep their low 8 bits",
         {{0.0, 0x126, 0x154}},
         1.0 / 960,
         {0x00, 0x90, 0x26, 0x54, 0x01, 0x80, 0x26, 0}},
    };
    for (const Case& c : cases) {
        const Bytes file = toSmf(c.notes, c.gate, 0, 120);
        EXPECT_EQ(channelEvents(file), c.expected) << c.name;
        const std::uint32_t trackLength =
            std::uint32_t{file[18]} << 24 | file[19] << 16 | file[20] << 8 | file[21];
        EXPECT_EQ(trackLength, file.size() - 22) << c.name;
    }
}

TEST(Smf, StatusBytesCarryTheChannel) {
    for (std::int32_t channel : {0, 9, 15}) {
        const Bytes events = channelEvents(toSmf({{0.0, 38, 84}}, 0.08, channel, 120));
        ASSERT_EQ(events.size(), 8u);
        EXPECT_EQ(events[1], 0x90 | channel);
        EXPECT_EQ(events[5], 0x80 | channel);
    }
}

TEST(Smf, TempoIsMicrosecondsPerQuarterNoteAndNeverWraps) {
    struct Case {
        double bpm;
        std::uint32_t expected;
    };
    for (const Case& c : {Case{120, 500000}, Case{90, 666667}, Case{300, 200000},
                          Case{3.58, 16759777}, Case{3.5, 0xFFFFFF}, Case{0.01, 0xFFFFFF}}) {
        const Bytes file = toSmf({}, 0.08, 9, c.bpm);
        ASSERT_EQ(Bytes(file.begin() + 22, file.begin() + 26), (Bytes{0x00, 0xFF, 0x51, 0x03}));
        EXPECT_EQ(std::uint32_t(file[26] << 16 | file[27] << 8 | file[28]), c.expected) << c.bpm;
    }
}

} // namespace
} // namespace plok
