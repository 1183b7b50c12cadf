// Player: the real-time player. It turns the parameter store, the host's transport and the
// notes arriving on the input into the note-ons and note-offs of each block, at exact sample
// offsets, in Transport mode (locked to the host's beats) or Hold key mode (from a key's press
// to its release).
//
// It speaks no plug-in interface: PlokPlugin turns the host's events into the calls below and
// the block's events into the host's. It reads the store and never writes it.
//
// Threads: activate on the main thread while the plug-in is inactive, setCustoms on the main
// thread at any time; everything else on the audio thread. Nothing here allocates, locks or waits:
// every list has a fixed size. view() is read by any thread.
#pragma once

#include "bridge/view.h"
#include "engine/custom.h"
#include "engine/params.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "player/pattern_cache.h"
#include "player/triple_buffer.h"

#include <cstdint>
#include <span>

namespace plok {

// What the host's transport says at the start of a block.
struct HostTransport {
    double tempo = 120.0; // beats per minute, above 0
    bool playing = false; // playing, with a beat position
    double beat = 0.0;    // the song position in beats while playing
};

class Player {
  public:
    // One note event of the current block.
    struct Out {
        std::uint32_t time = 0; // sample offset inside the block
        bool on = false;
        std::int32_t key = 0;     // 0..127
        double velocity = 0.0;    // 0..1; 0 for note-offs
        std::int32_t channel = 0; // 0..15
    };

    // A note sent as note-on that waits for its note-off.
    struct Sounding {
        std::int32_t key = 0;
        std::int32_t channel = 0;
        std::int64_t offSample = 0; // absolute sample at which the note-off is due
        std::int64_t onSample = 0;  // absolute sample of the note-on
        std::int32_t outIndex = 0;  // its note-on in outs during the block it started in
    };

    static constexpr std::uint32_t kMaxEvents = 1024;
    static constexpr std::uint32_t kMaxSounding = 128;

    explicit Player(const Params& params) : params_(params) {}
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starts afresh at the given rate: sample 0, nothing sounding, no key held. Main thread.
    void activate(double sampleRate);
    // Hands the cards' own rudiments to the audio thread, which plays them from its next block
    // on. Main thread; wait-free on both sides.
    void setCustoms(const CustomRudiments& customs);
    // Forgets the held key; the notes still sounding get their note-offs at the start of the
    // next block.
    void reset();

    // One block: beginBlock, then the block's incoming notes in time order, then play, which
    // returns the block's events sorted by time. The mode is the one stored at beginBlock, so a
    // change among the block's events takes effect from the next block.
    void beginBlock(std::uint32_t frames);
    // Transport mode passes notes through ungated; Hold key mode starts the pattern at a
    // note-on and stops new notes at the note-off of the held key, whatever the channels. A key
    // outside 0..127 is ignored; channel -1 passes through as channel 0. time is the offset
    // inside the block.
    void noteOn(std::uint32_t time, std::int32_t key, std::int32_t channel, double velocity);
    // key or channel -1 is a wildcard: such a note-off also stops everything (stopAll).
    void noteOff(std::uint32_t time, std::int32_t key, std::int32_t channel);
    // The host's stop or panic: ends the held key and sends the note-off of every sounding
    // note at time, including the notes this block starts before it. In Transport mode the
    // pattern plays on from time while the transport plays.
    void stopAll(std::uint32_t time);
    std::span<const Out> play(const HostTransport& transport);

    // Playback for the editor. Any thread.
    const View& view() const { return view_; }

  private:
    template <typename T, std::uint32_t N>
    struct List {
        T items[N];
        std::uint32_t count = 0;
        bool full() const { return count >= N; }
        void push(const T& item) { items[count++] = item; }
    };

    std::uint32_t inBlock(std::uint32_t time) const;
    void generate(double beat, double beatsPerSample, std::uint32_t endFrame, std::int32_t key);
    void finish();
    void cutAt(std::uint32_t time);
    void flushOffs(std::uint32_t time);
    void releaseUpTo(std::int64_t lastSample);
    void removeSounding(std::uint32_t index);

    // Stops asked for in one block; more distinct times than this merge into the last.
    static constexpr std::uint32_t kMaxCuts = 32;

    const Params& params_;
    View view_;
    double sampleRate_ = 48000.0;
    std::int64_t sampleCounter_ = 0; // absolute sample of the next block
    bool transportMode_ = false;     // of the current block
    std::int32_t heldKey_ = -1;      // Hold key mode: the key that drives playback, -1 none
    std::int64_t keyDownSample_ = 0;
    std::int64_t releaseSample_ = -1; // the held key's note-off, -1 while still held
    bool wasPlaying_ = false;         // Transport mode: the transport played in the last block
    List<Out, kMaxEvents> ons_;       // the block's generated note-ons, before gating
    List<Out, kMaxEvents> outs_;      // the block's events to send
    Out sortBuffer_[kMaxEvents];
    List<Sounding, kMaxSounding> sounding_;
    List<std::uint32_t, kMaxCuts> cuts_; // offsets of the block's stops, ascending
    std::int64_t blockStart_ = 0;
    std::uint32_t blockFrames_ = 0;
    std::int32_t channel_ = 9;
    std::int64_t gateSamples_ = 1920;
    PatternCache patterns_;
    TripleBuffer<CustomRudiments> customs_; // back() main thread, front() audio thread
    Settings settings_;
    Timing timing_;
    Keys keys_;
};

} // namespace plok
