// The state extension: the saved text, its round trip bit for bit, and the stream rules.
#include "plugin_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace plok::test {
namespace {

const clap_plugin_state_t& stateOf(const Session& s) {
    return *s.plugin->state();
}

TEST(State, SavesTheHeaderAndOneLinePerParameter) {
    Session s;
    std::string text;
    ASSERT_TRUE(s.plugin->saveState(text));
    EXPECT_EQ(text.rfind("plok v1\n0 15\n1 21\n2 5\n3 0.5\n4 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n19 36\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(State, RoundTripIsBitIdenticalEvenThroughSmallStreams) {
    Session first;
    first.set(kParamSwing, 0.26);
    first.set(kParamGate, 37.5);
    first.set(kParamAmount, 0.1 + 0.2);
    first.set(kParamKickNote, -1);
    first.set(kParamExportMidi, 1);
    std::string saved;
    ASSERT_TRUE(first.plugin->saveState(saved, 23));
    EXPECT_NE(saved.find("\n31 0\n"), std::string::npos); // a saved state never exports

    Session second;
    ASSERT_TRUE(second.plugin->loadState(saved, 17));
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        if (id != kParamExportMidi) {
            EXPECT_EQ(first.value(id), second.value(id)) << id;
        }
    EXPECT_EQ(second.value(kParamExportMidi), 0);
    std::string again;
    ASSERT_TRUE(second.plugin->saveState(again, 23));
    EXPECT_EQ(again, saved);
}

TEST(State, SuccessfulLoadAsksTheHostToRescanValues) {
    Session s;
    ASSERT_TRUE(s.plugin->loadState("plok v1\n0 3\n"));
    ASSERT_EQ(s.host.rescans.size(), 1u);
    EXPECT_EQ(s.host.rescans[0], CLAP_PARAM_RESCAN_VALUES);
    EXPECT_FALSE(s.plugin->loadState("PLOK v1\n0 4\n"));
    EXPECT_EQ(s.host.rescans.size(), 1u);
    EXPECT_TRUE(s.host.violations.empty());
}

// A project whose own rudiment does not come back: the state loads, and the host's log says
// which line was skipped and why, once for each such line. A state that loads whole logs nothing.
TEST(State, SkippedCustomLinesAreLoggedAsWarnings) {
    Session s;
    ASSERT_TRUE(s.plugin->loadState("plok v1\n0 3\ncustom a 4 R X\ncustom b 2 K\ncustom b 0 R\n"));
    ASSERT_EQ(s.host.logs.size(), 2u);
    EXPECT_EQ(s.host.logs[0].severity, CLAP_LOG_WARNING);
    EXPECT_EQ(s.host.logs[0].message,
              "state line 3: the custom line is skipped, its card plays its library rudiment: the "
              "notation has an error at 2: unknown character");
    EXPECT_EQ(s.host.logs[1].severity, CLAP_LOG_WARNING);
    EXPECT_EQ(s.host.logs[1].message,
              "state line 5: the custom line is skipped, its card plays its library rudiment: "
              "steps per beat must be 1 to 64");
    std::string saved;
    ASSERT_TRUE(s.plugin->saveState(saved));
    EXPECT_NE(saved.find("\ncustom b 2 K\n"), std::string::npos) << saved;
    ASSERT_TRUE(s.plugin->loadState(saved));
    EXPECT_EQ(s.host.logs.size(), 2u);
}

// A hand-edited state loads as far as it can; each line that did not load as written reaches
// the host's log as a warning with its line number and reason, on the main thread.
TEST(State, HandEditedLinesAreLoggedAsWarnings) {
    Session s;
    ASSERT_TRUE(s.plugin->loadState("plok v1\n34 1\n3 abc\n5 999\n4 7\nhello\n"));
    EXPECT_EQ(s.value(kParamSeed), 7);
    EXPECT_EQ(s.value(kParamEvolve), 1);
    const char* const expected[] = {
        "state line 2: parameter 34 is unknown to this version: skipped",
        "state line 3: parameter 3 (Amount): \"abc\" is not a number: skipped",
        "state line 4: parameter 5 (Evolve): 999 is out of range (0 to 1): set to 1",
        "state line 6: \"hello\" is not a line PLOK reads: skipped",
    };
    ASSERT_EQ(s.host.logs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(s.host.logs[i].severity, CLAP_LOG_WARNING);
        EXPECT_EQ(s.host.logs[i].message, expected[i]);
    }
    EXPECT_TRUE(s.host.violations.empty());
}

TEST(State, RefusedStatesChangeNothing) {
    Session s;
    s.set(kParamSeed, 77);
    for (const std::string text : {"", "plok v2\n4 1\n", "PLOK V1\n4 1\n", "plok v1", "plok"})
        EXPECT_FALSE(s.plugin->loadState(text)) << text;
    EXPECT_EQ(s.value(kParamSeed), 77);
}

TEST(State, LinesAreClampedSkippedOrIgnored) {
    Session s;
    ASSERT_TRUE(s.plugin->loadState("plok v1\n0 200\n31 1\n40 3\n7 2.6\nnonsense\n14 0.2 extra\n"));
    EXPECT_EQ(s.value(kParamRudimentA), 118);
    EXPECT_EQ(s.value(kParamExportMidi), 0);
    EXPECT_EQ(s.value(kParamPhase), 3);
    EXPECT_EQ(s.value(kParamSwing), 0.2);
    EXPECT_EQ(s.value(kParamSeed), 1); // missing: the default
}

// The loaded preset's name rides along in the state; a state without one clears it, and a
// preset line with a bad name is dropped rather than saved back.
TEST(State, PresetLineRoundTrips) {
    Session s;
    ASSERT_TRUE(s.plugin->loadState("plok v1\n0 3\npreset Jazz/Brush Waltz\n"));
    std::string saved;
    ASSERT_TRUE(s.plugin->saveState(saved));
    EXPECT_TRUE(saved.ends_with("\npreset Jazz/Brush Waltz\n")) << saved;

    Session reopened;
    ASSERT_TRUE(reopened.plugin->loadState(saved));
    std::string again;
    ASSERT_TRUE(reopened.plugin->saveState(again));
    EXPECT_EQ(again, saved);

    for (const std::string text : {"plok v1\n0 3\n", "plok v1\npreset /Brush Waltz\n"}) {
        ASSERT_TRUE(reopened.plugin->loadState(text));
        ASSERT_TRUE(reopened.plugin->saveState(again));
        EXPECT_EQ(again.find("preset"), std::string::npos) << text;
    }
}

// A stream's write or read failing at any point.
struct FailingStreams {
    int callsBeforeFailure;
    std::int64_t failure; // 0 or a negative count
};

TEST(State, StreamFailuresAreReported) {
    Session s;
    s.set(kParamSeed, 42);
    for (const FailingStreams f : {FailingStreams{0, 0}, {0, -1}, {2, 0}, {3, -5}}) {
        FailingStreams state = f;
        clap_ostream_t out{
            &state, [](const clap_ostream_t* o, const void*, std::uint64_t size) -> std::int64_t {
                auto* st = static_cast<FailingStreams*>(o->ctx);
                if (st->callsBeforeFailure-- <= 0) return st->failure;
                return static_cast<std::int64_t>(std::min<std::uint64_t>(size, 10));
            }};
        EXPECT_FALSE(stateOf(s).save(s.plugin->plugin(), &out));

        state = f;
        clap_istream_t in{
            &state, [](const clap_istream_t* i, void* buffer, std::uint64_t size) -> std::int64_t {
                auto* st = static_cast<FailingStreams*>(i->ctx);
                if (st->callsBeforeFailure-- <= 0) return st->failure;
                const char text[] = "plok v1\n4 9\n";
                const auto n = std::min<std::uint64_t>(size, sizeof text - 1);
                std::memcpy(buffer, text, n);
                return static_cast<std::int64_t>(n);
            }};
        const bool loaded = stateOf(s).load(s.plugin->plugin(), &in);
        // A read error fails; an early end of a valid text is simply the end.
        EXPECT_EQ(loaded, f.failure == 0 && f.callsBeforeFailure > 0);
        EXPECT_EQ(s.value(kParamSeed), loaded ? 9 : 42);
        s.set(kParamSeed, 42);
    }
    // A stream that claims more bytes than asked for is broken too.
    clap_istream_t liar{nullptr,
                        [](const clap_istream_t*, void*, std::uint64_t size) -> std::int64_t {
                            return static_cast<std::int64_t>(size + 1);
                        }};
    EXPECT_FALSE(stateOf(s).load(s.plugin->plugin(), &liar));
}

TEST(State, OnlyTheFirst4095BytesAreRead) {
    Session s;
    std::string text = "plok v1\n";
    text += std::string(4095 - text.size() - 4, ' ') + "\n4 7";
    ASSERT_EQ(text.size(), 4095u);
    text += "5\n4 9\n"; // "4 75" straddles the limit: only "4 7" is read
    ASSERT_TRUE(s.plugin->loadState(text, 100));
    EXPECT_EQ(s.value(kParamSeed), 7);
}

TEST(State, RandomMegabyteStatesAreSurvived) {
    std::mt19937 random(3);
    for (int round = 0; round < 4; ++round) {
        Session s;
        std::string bytes(1 << 20, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        if (round % 2) bytes.replace(0, 8, "plok v1\n");
        const bool loaded = s.plugin->loadState(bytes, 1 + random() % 5000);
        EXPECT_EQ(loaded, round % 2 == 1);
        host::Problems problems;
        host::checkPortsAndParams(*s.plugin, problems);
        EXPECT_TRUE(problems.empty());
    }
}

} // namespace
} // namespace plok::test
