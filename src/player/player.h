// Player: the real-time player. It turns the parameter store, the host's transport and the
// notes arriving on the input into the note-ons and note-offs of each block, at exact sample
// offsets, in Transport mode (locked to the host's beats) or Hold key mode (from a key's press
// to its release).
//
// It speaks no plug-in interface: PlokPlugin turns the host's events into the calls below and
// the block's events into the host's. It reads the store and never writes it: at a preset switch
// it asks its PresetSwitcher to store the new values, then plays on with them.
//
// A MIDI program change n chooses entry n of the bank. In Transport mode the switch falls at the
// end of the loop playing when the change arrives: the old preset plays that loop to its end,
// and the new one starts there from its first step, its loops counted from that point, until a
// locate or a restart of the transport counts from the song's start again. In Hold key mode it
// falls at the next key press or the held key's release. While nothing plays (the transport
// stopped, or no key held) it falls at once. The last change before the switch falls wins.
//
// Threads: activate on the main thread while the plug-in is inactive, setCustoms and setBank on
// the main thread at any time; everything else on the audio thread. Nothing here allocates,
// locks or waits: every list has a fixed size. view() is read by any thread.
#pragma once

#include "bridge/view.h"
#include "engine/custom.h"
#include "engine/params.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "player/pattern_cache.h"
#include "player/preset_bank.h"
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

// Told by the player of a preset switch in the middle of its block: stores the values of entry
// index of bank, all but the set-up parameters, in the store the player reads. The block plays
// the old values before time and the new ones from time on. Audio thread.
class PresetSwitcher {
  public:
    virtual void switchPreset(std::uint32_t time, const PresetBank& bank, std::uint32_t index) = 0;

  protected:
    ~PresetSwitcher() = default;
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

    // Without a switcher, program changes are ignored.
    explicit Player(const Params& params, PresetSwitcher* switcher = nullptr)
        : params_(params), switcher_(switcher) {}
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starts afresh at the given rate: sample 0, nothing sounding, no key held. Takes the own
    // rudiments handed over so far and compiles what a first block at the song's start plays,
    // so that block compiles nothing. Main thread, while the audio thread is stopped.
    void activate(double sampleRate);
    // Hands the cards' own rudiments to the audio thread, which plays them from its next block
    // on. Main thread; wait-free on both sides.
    void setCustoms(const CustomRudiments& customs);
    // Hands the presets of the loaded category to the audio thread, which takes them at its next
    // block (dropping a switch still waiting). Main thread; wait-free on both sides.
    void setBank(PresetBank bank);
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
    // key or channel -1 is a wildcard that matches every key or every channel; a value of 0 or
    // more matches only itself. In Hold key mode, where channels do not count, a note-off
    // naming the held key releases it; in Transport mode it ends the passed-through notes it
    // names. Key and channel both -1 name every note: that is stopAll.
    void noteOff(std::uint32_t time, std::int32_t key, std::int32_t channel);
    // Silences the notes the address names at once, with the wildcards of noteOff: in Hold key
    // mode the held key and every sounding note of its pattern (stopAll), in Transport mode the
    // passed-through notes it names; both -1 is stopAll.
    void choke(std::uint32_t time, std::int32_t key, std::int32_t channel);
    // The host's stop or panic: ends the held key and sends the note-off of every sounding
    // note at time, including the notes this block starts before it. In Transport mode the
    // pattern plays on from time while the transport plays.
    void stopAll(std::uint32_t time);
    // A MIDI program change: chooses entry program of the bank, to take effect as the class
    // comment says. One past the bank's end is ignored.
    void programChange(std::uint32_t time, std::int32_t program);
    std::span<const Out> play(const HostTransport& transport);

    // Playback for the editor. Any thread.
    const View& view() const { return view_; }
    // The slots compiled so far (PatternCache::slotsCompiled). Audio thread, or any thread while
    // it is stopped.
    std::uint64_t slotsCompiled() const { return patterns_.slotsCompiled(); }

  private:
    template <typename T, std::uint32_t N>
    struct List {
        T items[N];
        std::uint32_t count = 0;
        bool full() const { return count >= N; }
        void push(const T& item) { items[count++] = item; }
    };

    // No switch waiting, or none placed in the block yet.
    static constexpr std::uint32_t kNoSwitch = UINT32_MAX;

    void endPassedThrough(std::uint32_t time, std::int32_t key, std::int32_t channel);
    std::uint32_t inBlock(std::uint32_t time) const;
    void readSettings(double bpm);
    double loopBeats();
    std::int64_t offsetOf(double beat, double blockBeat, double beatsPerSample) const;
    void followTransport(const HostTransport& transport, double beatsPerSample);
    void switchAtOnce(std::uint32_t time);
    void placeSwitch(const HostTransport& transport, double beatsPerSample);
    void switchPreset(const HostTransport& transport, double beatsPerSample);
    void playPart(const HostTransport& transport, double beatsPerSample, std::uint32_t startFrame,
                  std::uint32_t endFrame);
    void generate(double beat, double beatsPerSample, std::uint32_t startFrame,
                  std::uint32_t endFrame, std::int32_t key);
    void finish(std::uint32_t endFrame);
    void cutAt(std::uint32_t time);
    void flushOffs(std::uint32_t time);
    void releaseUpTo(std::int64_t lastSample);
    void removeSounding(std::uint32_t index);

    // Stops asked for in one block; more distinct times than this merge into the last.
    static constexpr std::uint32_t kMaxCuts = 32;

    const Params& params_;
    PresetSwitcher* switcher_;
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
    // Transport mode: the passed-through notes whose note-on went out and whose note-off did
    // not, by channel and key, for the note-offs that name them by a wildcard.
    bool passedOn_[16][128] = {};
    List<std::uint32_t, kMaxCuts> cuts_; // offsets of the block's stops, ascending
    std::uint32_t nextCut_ = 0;          // the first of cuts_ not yet made
    std::int64_t blockStart_ = 0;
    std::uint32_t blockFrames_ = 0;
    std::int32_t channel_ = 9;
    std::int64_t gateSamples_ = 1920;
    PatternCache patterns_;
    TripleBuffer<CustomRudiments> customs_; // back() main thread, front() audio thread
    // The own rudiments of the preset switched to, played until the main thread sends its own.
    CustomRudiments switchedCustoms_;
    const CustomRudiments* playingCustoms_ = &customs_.front(); // or switchedCustoms_
    TripleBuffer<PresetBank> bank_; // back() main thread, front() audio thread
    // The switch waiting: the entry it chooses (-1 none), where the change arrived in the block
    // it arrived in (0 in later blocks), and once known where it falls: the song beat ending the
    // loop that plays (Transport mode) or the sample in this block.
    std::int32_t pendingProgram_ = -1;
    std::uint32_t programTime_ = 0;
    bool switchBeatKnown_ = false;
    double switchBeat_ = 0.0;
    std::uint32_t switchTime_ = kNoSwitch;
    // Transport mode: the song beat where the playing preset's loop 0 starts; after a switch no
    // loop before it plays and a note before it (a grace of its first step) sounds at it.
    double originBeat_ = 0.0;
    bool switched_ = false;
    double nextBeat_ = 0.0; // where the last block's beat and tempo put this block's
    Settings settings_;
    Timing timing_;
    Keys keys_;
};

} // namespace plok
