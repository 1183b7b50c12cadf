// The player on its own, without a host: a parameter store, blocks and notes in, the block's
// events out.
#include "engine/custom.h"
#include "engine/library.h"
#include "engine/params.h"
#include "player/player.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace plok {
namespace {

struct Event {
    std::int64_t sample; // absolute
    bool on;
    int key;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << e.sample << (e.on ? " on " : " off ") << e.key;
}

// A player of rudiment A, Single Stroke Roll, alone: a note every 6000 samples at 48 kHz and
// 120 bpm.
class PlayerAlone : public ::testing::Test {
  protected:
    void SetUp() override {
        applyParam(params, kParamRudimentA, 0);
        applyParam(params, kParamBlend, kBlendA);
        player->activate(48000);
    }

    // One block; calls adds the block's incoming notes between beginBlock and play.
    template <typename Calls>
    std::vector<Event> block(std::uint32_t frames, const HostTransport& transport, Calls calls) {
        player->beginBlock(frames);
        calls();
        std::vector<Event> events;
        for (const Player::Out& o : player->play(transport))
            events.push_back({position + o.time, o.on, o.key});
        position += frames;
        return events;
    }
    std::vector<Event> block(std::uint32_t frames, const HostTransport& transport) {
        return block(frames, transport, [] {});
    }

    HostTransport playingAt(std::int64_t sample) const {
        return {120.0, true, static_cast<double>(sample) / 24000.0};
    }

    Params params;
    std::unique_ptr<Player> player = std::make_unique<Player>(params);
    std::int64_t position = 0;
};

TEST_F(PlayerAlone, PlaysTheTransportWithGatedNotes) {
    applyParam(params, kParamTrigger, 1);
    std::vector<Event> events;
    while (position < 24000) {
        const auto block256 = block(256, playingAt(position));
        events.insert(events.end(), block256.begin(), block256.end());
    }
    const std::vector<Event> expected = {{0, true, 38},     {1920, false, 38},  {6000, true, 38},
                                         {7920, false, 38}, {12000, true, 38},  {13920, false, 38},
                                         {18000, true, 38}, {19920, false, 38}, {24000, true, 38}};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(player->view().running);
    EXPECT_EQ(player->view().tempo, 120);
}

// A stop in Hold key mode ends the held key and the note that this very block started before
// it; the next press starts the pattern afresh, and a wildcard note-off stops it as well.
TEST_F(PlayerAlone, AStopEndsTheHeldKeyAndCutsWhatSounds) {
    applyParam(params, kParamGate, 500); // 24000 samples: each note sounds until the next
    const HostTransport stopped;
    block(8000, stopped, [&] { player->noteOn(0, 40, 0, 1.0); });
    const auto cut = block(8000, stopped, [&] { player->stopAll(5000); });
    EXPECT_EQ(cut, (std::vector<Event>{{12000, false, 38}, {12000, true, 38}, {13000, false, 38}}));
    const auto again = block(8000, stopped, [&] { player->noteOn(1000, 41, 0, 1.0); });
    EXPECT_EQ(again,
              (std::vector<Event>{{17000, true, 38}, {23000, false, 38}, {23000, true, 38}}));
    const auto wildcard = block(8000, stopped, [&] { player->noteOff(100, -1, -1); });
    EXPECT_EQ(wildcard, (std::vector<Event>{{24100, false, 38}}));
    EXPECT_TRUE(block(48000, stopped).empty());
}

// More stops in one block than the player keeps apart: every note still ends in the block.
TEST_F(PlayerAlone, ManyStopsInOneBlockEndEveryNote) {
    applyParam(params, kParamTrigger, 1);
    applyParam(params, kParamGate, 500);
    const auto events = block(48000, playingAt(0), [&] {
        for (std::uint32_t time = 0; time < 48000; time += 100)
            player->stopAll(time);
    });
    int sounding = 0, ons = 0;
    for (const Event& e : events) {
        sounding += e.on ? 1 : -1;
        ons += e.on;
        EXPECT_GE(sounding, 0);
    }
    EXPECT_EQ(ons, 8);
    EXPECT_EQ(sounding, 0);
}

// The mode is the one stored when the block begins: a change during the block counts from the
// next one.
TEST_F(PlayerAlone, TheModeChangesWithTheNextBlock) {
    const auto passed = block(256, playingAt(0), [&] {
        applyParam(params, kParamTrigger, 1);
        player->noteOn(10, 60, 0, 0.5);
    });
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(passed.front(), (Event{10, true, 38})); // the press started Hold key playback
    const auto through = block(256, playingAt(256), [&] { player->noteOn(10, 60, 3, 0.5); });
    EXPECT_EQ(through, (std::vector<Event>{{266, true, 60}})); // now passed through
}

// The first block after activation only plays, as a steady block does: activate compiled what
// it reaches, whatever the settings, the block's size or the own rudiment handed over before.
// A block after a change of the settings compiles, so the count does count.
TEST(PlayerFirstBlock, CompilesNothing) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::uint32_t, double>> values;
        const char* ownRudimentA = nullptr;
        std::uint32_t frames = 64;
    };
    const std::vector<std::pair<std::uint32_t, double>> heaviest = {
        {kParamRudimentA, 3}, {kParamRudimentB, 110}, {kParamBlend, kBlendHocket},
        {kParamMutate, 0.5},  {kParamEvolve, 1},      {kParamDrift, 1},
        {kParamRotate, 5},    {kParamReverse, 1},     {kParamInvert, 1},
        {kParamSwing, 0.5},   {kParamGraceGap, 80},   {kParamBuzzBounces, 12},
        {kParamHumanVel, 30}, {kParamHumanTime, 20},
    };
    const Row rows[] = {
        {"defaults", {}},
        {"heaviest", heaviest},
        {"heaviest, a long block", heaviest, nullptr, 4096},
        {"own rudiment with graces", {{kParamRudimentB, 5}}, ">R L lR K R~ L", 256},
    };
    for (const Row& row : rows) {
        for (const int trigger : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + (trigger ? ", Transport" : ", Hold key"));
            Params params;
            applyParam(params, kParamTrigger, trigger);
            for (const auto& [id, value] : row.values)
                applyParam(params, id, value);
            const auto player = std::make_unique<Player>(params);
            if (row.ownRudimentA) {
                auto customs = std::make_unique<CustomRudiments>();
                ParseError error;
                ASSERT_TRUE(makeCustom(row.ownRudimentA, 4, customs->a, error)) << error.message;
                player->setCustoms(*customs);
            }
            player->activate(48000);
            const std::uint64_t compiled = player->slotsCompiled();

            player->beginBlock(row.frames);
            if (!trigger) player->noteOn(0, 60, 0, 0.8);
            player->play({120.0, trigger == 1, 0.0});
            EXPECT_TRUE(player->view().running); // it played the pattern
            EXPECT_EQ(player->slotsCompiled(), compiled);

            applyParam(params, kParamMutate, 0.3);
            player->beginBlock(row.frames);
            player->play({120.0, trigger == 1, row.frames / 24000.0});
            EXPECT_GT(player->slotsCompiled(), compiled);
        }
    }
}

} // namespace
} // namespace plok
