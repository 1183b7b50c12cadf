#include "player/player.h"

#include "player/stable_sort.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace plok {

namespace {

// A block can touch only a few loops at any sane tempo; an absurd one must not stall the block.
constexpr std::int64_t kMaxLoopsPerBlock = 1024;

// How far a block's beat may lie from where the last block's beat and tempo put it before the
// transport counts as located. Far above a host's rounding of its position (a few millionths of
// a beat) and a tempo's rounding over one block, far below any jump a user makes.
constexpr double kLocateTolerance = 1.0 / 64.0;

std::int32_t nearestInt(double value) {
    return static_cast<std::int32_t>(nearest(value));
}

// A slot index from a count of steps, kept within 0..length.
std::int32_t slotIndex(double steps, std::int32_t length) {
    if (!(steps > 0.0)) return 0;
    return steps < length ? static_cast<std::int32_t>(steps) : length;
}

// An own rudiment copied as far as it plays: an inactive one's pattern, and the slots past an
// active one's length, are not copied, so that a switch copies kilobytes only when it must.
void copyPlayed(const CustomRudiment& from, CustomRudiment& to) {
    to.active = from.active;
    if (!from.active) return;
    std::copy(std::begin(from.text), std::end(from.text), std::begin(to.text));
    std::copy(from.pattern.slots, from.pattern.slots + from.pattern.length, to.pattern.slots);
    to.pattern.length = from.pattern.length;
    to.pattern.perBeat = from.pattern.perBeat;
}

// A note address names a note when each of its parts is -1 (any) or the note's own.
bool names(std::int32_t key, std::int32_t channel, std::int32_t noteKey, std::int32_t noteChannel) {
    return (key < 0 || key == noteKey) && (channel < 0 || channel == noteChannel);
}

} // namespace

void Player::activate(double sampleRate) {
    sampleRate_ = sampleRate;
    sampleCounter_ = 0;
    sounding_.count = 0;
    heldKey_ = -1;
    releaseSample_ = -1;
    std::fill(&passedOn_[0][0], &passedOn_[0][0] + 16 * 128, false);
    wasPlaying_ = false;
    pendingProgram_ = -1;
    switchBeatKnown_ = false;
    originBeat_ = 0.0;
    switched_ = false;
    // The own rudiments handed over so far are taken, and the loops that a first block at the
    // song's start reaches compiled, here on the main thread: the first block only plays, as a
    // steady one does. Such a block reaches loop 0 and, by the graces and humanised notes that
    // may sound early, the end of loop -1.
    if (customs_.update()) playingCustoms_ = &customs_.front();
    const Settings settings = withCustoms(params_.settings(), *playingCustoms_);
    for (const std::int64_t loop : {-1, 0})
        patterns_.get(settings, loop, 0, kMaxSlots);
}

void Player::setBank(PresetBank bank) {
    bank_.back() = std::move(bank); // the bank replaced is freed here, on the main thread
    bank_.publish();
}

void Player::setCustoms(const CustomRudiments& customs) {
    customs_.back() = customs;
    customs_.publish();
}

// The notes still sounding get their note-offs at the start of the next block: dropping them
// silently would leave them hanging in whatever instrument plays them.
void Player::reset() {
    for (std::uint32_t i = 0; i < sounding_.count; ++i)
        sounding_.items[i].offSample = sampleCounter_;
    heldKey_ = -1;
    releaseSample_ = -1;
}

void Player::beginBlock(std::uint32_t frames) {
    blockStart_ = sampleCounter_;
    blockFrames_ = frames;
    outs_.count = 0;
    ons_.count = 0;
    cuts_.count = 0;
    nextCut_ = 0;
    transportMode_ = nearestInt(params_.get(kParamTrigger)) == 1;
    programTime_ = 0;
    switchTime_ = kNoSwitch;
    // A switch chosen from the last bank may name another preset in this one.
    if (bank_.update()) pendingProgram_ = -1;
}

// A time kept inside the block, for a host that sent an event beyond its end.
std::uint32_t Player::inBlock(std::uint32_t time) const {
    return std::min(time, blockFrames_ > 0 ? blockFrames_ - 1 : 0);
}

void Player::noteOn(std::uint32_t time, std::int32_t key, std::int32_t channel, double velocity) {
    if (key < 0 || key > 127) return;
    if (!transportMode_) {
        // A new key takes over from a held one and restarts the pattern, with a waiting preset.
        switchAtOnce(time);
        heldKey_ = key;
        keyDownSample_ = blockStart_ + time;
        releaseSample_ = -1;
        return;
    }
    // The wildcard channel is passed on as channel 0; a channel beyond MIDI's sixteen cannot be
    // passed on at all.
    channel = std::max(channel, 0);
    if (outs_.full() || channel > 15) return;
    // A passed-through note keeps its time. Velocities from outside are kept within the
    // note's range; NaN counts as silence.
    passedOn_[channel][key] = true;
    outs_.push(
        {inBlock(time), true, key, velocity >= 0.0 ? std::min(velocity, 1.0) : 0.0, channel});
}

void Player::noteOff(std::uint32_t time, std::int32_t key, std::int32_t channel) {
    if (key > 127) return;
    if (!transportMode_) {
        if (key < 0 && channel < 0) {
            stopAll(time);
            return;
        }
        if (heldKey_ < 0 || (key >= 0 && key != heldKey_)) return;
        releaseSample_ = blockStart_ + time;
        switchAtOnce(time); // nothing plays now
        return;
    }
    if (key >= 0 && channel >= 0) {
        // A plain note-off passes through even for a note that did not, so a note the host
        // started before the plug-in saw it still ends.
        if (outs_.full() || channel > 15) return;
        passedOn_[channel][key] = false;
        outs_.push({inBlock(time), false, key, 0.0, channel});
        return;
    }
    endPassedThrough(time, key, channel);
    if (key < 0 && channel < 0) stopAll(time); // every note, those the pattern plays too
}

void Player::choke(std::uint32_t time, std::int32_t key, std::int32_t channel) {
    if (key > 127) return;
    if (!transportMode_) {
        // Channels do not count in Hold key mode: the pattern's notes are the held key's voice.
        if (key < 0 || key == heldKey_) stopAll(time);
        return;
    }
    if (key >= 0 && channel >= 0) {
        noteOff(time, key, channel);
        return;
    }
    endPassedThrough(time, key, channel);
    if (key < 0 && channel < 0) stopAll(time);
}

// The note-offs of the passed-through notes still on that the address names.
void Player::endPassedThrough(std::uint32_t time, std::int32_t key, std::int32_t channel) {
    for (std::int32_t c = 0; c < 16; ++c) {
        for (std::int32_t k = 0; k < 128; ++k) {
            if (!passedOn_[c][k] || !names(key, channel, k, c) || outs_.full()) continue;
            passedOn_[c][k] = false;
            outs_.push({inBlock(time), false, k, 0.0, c});
        }
    }
}

void Player::stopAll(std::uint32_t time) {
    const std::uint32_t at = inBlock(time);
    if (!transportMode_ && heldKey_ >= 0 && releaseSample_ < 0) {
        releaseSample_ = blockStart_ + at;
        switchAtOnce(at);
    }
    if (cuts_.count > 0 && cuts_.items[cuts_.count - 1] >= at) return; // covered already
    if (cuts_.full())
        cuts_.items[cuts_.count - 1] = at;
    else
        cuts_.push(at);
}

void Player::programChange(std::uint32_t time, std::int32_t program) {
    if (!switcher_ || program < 0 || program >= std::ssize(bank_.front().entries)) return;
    pendingProgram_ = program;
    programTime_ = inBlock(time);
    switchBeatKnown_ = false;
    switchTime_ = kNoSwitch;
    if (!transportMode_ && (heldKey_ < 0 || releaseSample_ >= 0)) switchAtOnce(programTime_);
}

// Places a waiting switch at time in this block, unless one is placed already.
void Player::switchAtOnce(std::uint32_t time) {
    if (pendingProgram_ >= 0 && switchTime_ == kNoSwitch) switchTime_ = inBlock(time);
}

// One block in up to two parts: the values stored when it began, and from a preset switch on,
// the values of the preset switched to.
std::span<const Player::Out> Player::play(const HostTransport& transport) {
    const double bpm = transport.tempo;
    view_.tempo.store(bpm, std::memory_order_relaxed);
    view_.running.store(false, std::memory_order_relaxed);

    if (customs_.update()) {
        playingCustoms_ = &customs_.front();
        patterns_.forget();
    }
    readSettings(bpm);
    const double beatsPerSample = bpm / 60.0 / sampleRate_;
    if (transportMode_) {
        heldKey_ = -1;
        if (transport.playing) followTransport(transport, beatsPerSample);
        if (!transport.playing && wasPlaying_) flushOffs(0);
    }
    placeSwitch(transport, beatsPerSample);

    std::uint32_t partStart = 0;
    if (switchTime_ != kNoSwitch) {
        playPart(transport, beatsPerSample, 0, switchTime_);
        switchPreset(transport, beatsPerSample);
        readSettings(bpm);
        partStart = switchTime_;
    }
    playPart(transport, beatsPerSample, partStart, blockFrames_);

    if (transportMode_) {
        wasPlaying_ = transport.playing;
    } else {
        wasPlaying_ = false;
        if (releaseSample_ >= 0) {
            heldKey_ = -1;
            releaseSample_ = -1;
        }
    }
    // By time; at equal times note-offs first, so a retriggered note ends before it restarts.
    stableSort(outs_.items, sortBuffer_, outs_.count, [](const Out& a, const Out& b) {
        return a.time != b.time ? a.time < b.time : (!a.on && b.on);
    });
    sampleCounter_ += blockFrames_;
    return {outs_.items, outs_.count};
}

// What the block plays by, read from the store once per part.
void Player::readSettings(double bpm) {
    settings_ = withCustoms(params_.settings(), *playingCustoms_);
    fillTimingAndKeys(params_, bpm, timing_, keys_);
    channel_ = nearestInt(params_.get(kParamChannel)) - 1;
    gateSamples_ =
        std::max<std::int64_t>(1, std::llround(params_.get(kParamGate) * 0.001 * sampleRate_));
}

// The length of the playing preset's loop in beats; 0 when it plays nothing.
double Player::loopBeats() {
    const LoopShape shape = patterns_.shape(settings_);
    return shape.length > 0 ? shape.length * stepLength(shape.perBeat, timing_.rate) : 0.0;
}

// The sample offset of beat in a block whose first sample is at blockBeat, rounded as a note's.
std::int64_t Player::offsetOf(double beat, double blockBeat, double beatsPerSample) const {
    const double samples = std::round((beat - blockBeat) / beatsPerSample * 1024.0) / 1024.0;
    const double offset = std::floor(samples + 0.5);
    return offset < 1e15 ? static_cast<std::int64_t>(std::max(offset, -1e15))
                         : std::numeric_limits<std::int64_t>::max();
}

// A locate or a restart of the transport counts the loops from the song's start again: a
// restart is a playing block after a stopped one, a locate one whose beat is not where the last
// block's beat and tempo put it. A switch still waiting falls at the end of the loop playing
// from there.
void Player::followTransport(const HostTransport& transport, double beatsPerSample) {
    const bool located =
        !wasPlaying_ || !(std::abs(transport.beat - nextBeat_) <= kLocateTolerance);
    nextBeat_ = transport.beat + blockFrames_ * beatsPerSample;
    if (!located) return;
    originBeat_ = 0.0;
    switched_ = false;
    switchBeatKnown_ = false;
}

// Where in this block a waiting switch falls, if it does: in Transport mode at the end of the
// loop playing at the change (that loop starting at its first sample), at once when the
// transport is stopped or the loop plays nothing; in Hold key mode at once when no key is held
// (a key press or release placed it already).
void Player::placeSwitch(const HostTransport& transport, double beatsPerSample) {
    if (pendingProgram_ < 0 || switchTime_ != kNoSwitch) return;
    if (!transportMode_) {
        if (heldKey_ < 0) switchTime_ = programTime_;
        return;
    }
    if (!transport.playing) {
        switchTime_ = programTime_;
        return;
    }
    if (!switchBeatKnown_) {
        const double loop = loopBeats();
        const double loops = (transport.beat + programTime_ * beatsPerSample - originBeat_) / loop;
        if (!(loop > 0.0) || !(std::abs(loops) < 1e15)) {
            switchTime_ = programTime_;
            return;
        }
        double next = std::floor(loops) + 1.0;
        if (offsetOf(originBeat_ + next * loop, transport.beat, beatsPerSample) <= programTime_)
            next += 1.0;
        switchBeat_ = originBeat_ + next * loop;
        switchBeatKnown_ = true;
    }
    const std::int64_t at = offsetOf(switchBeat_, transport.beat, beatsPerSample);
    if (at < blockFrames_) switchTime_ = static_cast<std::uint32_t>(std::max<std::int64_t>(at, 0));
}

// The switch at switchTime_: the switcher stores the values, the player takes the own rudiments
// (a copy, as the bank may be replaced while they play) and in Transport mode counts the new
// preset's loops from the switch.
void Player::switchPreset(const HostTransport& transport, double beatsPerSample) {
    const PresetBank& bank = bank_.front();
    const auto index = static_cast<std::uint32_t>(pendingProgram_);
    switcher_->switchPreset(switchTime_, bank, index);
    copyPlayed(bank.entries[index].customs.a, switchedCustoms_.a);
    copyPlayed(bank.entries[index].customs.b, switchedCustoms_.b);
    playingCustoms_ = &switchedCustoms_;
    patterns_.forget();
    if (transportMode_ && transport.playing) {
        originBeat_ =
            switchBeatKnown_ ? switchBeat_ : transport.beat + switchTime_ * beatsPerSample;
        switched_ = true;
    }
    pendingProgram_ = -1;
    switchBeatKnown_ = false;
}

// The notes of frames startFrame .. endFrame - 1, gated.
void Player::playPart(const HostTransport& transport, double beatsPerSample,
                      std::uint32_t startFrame, std::uint32_t endFrame) {
    if (transportMode_) {
        if (transport.playing)
            generate(transport.beat - originBeat_, beatsPerSample, startFrame, endFrame, -1);
    } else if (heldKey_ >= 0) {
        const double position = static_cast<double>(blockStart_ - keyDownSample_) * beatsPerSample;
        const std::int64_t release =
            releaseSample_ < 0
                ? blockFrames_
                : std::clamp<std::int64_t>(releaseSample_ - blockStart_, 0, blockFrames_);
        generate(position, beatsPerSample, startFrame,
                 static_cast<std::uint32_t>(std::min<std::int64_t>(release, endFrame)), heldKey_);
    }
    finish(endFrame);
}

// Note-ons for this block into ons_: beat is the pattern position of the block's first sample;
// only notes from startFrame up to before endFrame are kept; key >= 0 is the held key (Hold key
// mode).
//
// After a switch in Transport mode the preset's loops count from the switch, and a note that
// lies before it (a grace of its first step) sounds at the switch, as the offline render puts a
// note before beat 0 at 0. The old preset's notes end where the new one starts: those it would
// play from the switch's sample on are not played. So the notes are exactly the old preset's
// render before the switch's sample, then the new preset's render moved to the switch.
void Player::generate(double beat, double beatsPerSample, std::uint32_t startFrame,
                      std::uint32_t endFrame, std::int32_t key) {
    const bool held = !transportMode_;
    const bool fromSwitch = transportMode_ && switched_;
    const std::uint32_t frames = blockFrames_;
    const LoopShape shape = patterns_.shape(settings_);
    if (shape.length == 0) return;
    const std::int32_t length = shape.length;
    const double step = stepLength(shape.perBeat, timing_.rate);
    const double loopLength = length * step;
    const double endBeat = beat + frames * beatsPerSample;

    if (loopLength > 0.0) {
        const double b = std::max(beat, 0.0);
        const double n = std::floor(b / loopLength);
        view_.loop.store(static_cast<std::int64_t>(n), std::memory_order_relaxed);
        view_.position.store(b - n * loopLength, std::memory_order_relaxed);
        view_.running.store(true, std::memory_order_relaxed);
    }

    // Graces, swing and humanisation can move a note up to this far from its loop's span.
    const double lookahead =
        2.0 * loopLength / length + 12.0 * timing_.graceGap + timing_.humanTime;
    const double firstLoop = std::floor((beat - lookahead) / loopLength);
    const double lastLoop = std::floor((endBeat + lookahead) / loopLength);
    if (!(firstLoop <= lastLoop) || std::abs(firstLoop) > 1e15 || std::abs(lastLoop) > 1e15) return;

    Keys blockKeys = keys_;
    if (key >= 0 && nearestInt(params_.get(kParamVoicing)) == kCustomVoicing) {
        // The held key transposes the custom pair and keeps its interval.
        const std::int32_t interval =
            nearestInt(params_.get(kParamNoteL)) - nearestInt(params_.get(kParamNoteR));
        blockKeys.notes[kRight] = key;
        blockKeys.notes[kLeft] = std::clamp(key + interval, 0, 127);
    }

    const auto from = static_cast<std::int64_t>(firstLoop);
    const auto to = std::min(static_cast<std::int64_t>(lastLoop), from + kMaxLoopsPerBlock);
    const SlotReach reach = slotReach(timing_, step);
    for (std::int64_t loop = from; loop <= to; ++loop) {
        if ((held || fromSwitch) && loop < 0) continue;
        const double loopStart = static_cast<double>(loop) * loopLength;
        // Only the slots whose notes can land in this block are walked, and a loop without
        // any is not compiled. A note lands in the block only if it lies within a sample of
        // the block's beats; the extra slot on each side covers the rounding of the divisions.
        const double reachedFrom = beat - beatsPerSample - loopStart - reach.after;
        const double reachedUntil = endBeat + beatsPerSample - loopStart + reach.before;
        const std::int32_t firstSlot = slotIndex(std::floor(reachedFrom / step) - 1.0, length);
        const std::int32_t endSlot = slotIndex(std::floor(reachedUntil / step) + 2.0, length);
        if (firstSlot >= endSlot) continue;
        const Pattern& pattern = patterns_.get(settings_, loop, firstSlot, endSlot);
        auto play = [&](double beatInLoop, int voice, int velocity) {
            double noteBeat = loopStart + beatInLoop;
            if (held && noteBeat < -1e-9) return; // nothing sounds before the key press
            if (fromSwitch) noteBeat = std::max(noteBeat, 0.0);
            // Rounding half up puts a note lying exactly between two samples on the later one,
            // in whichever block holds it: no note is lost or doubled at a block boundary. The
            // host's fixed-point position is a few millionths of a sample off from block to
            // block, so the position is first snapped to 1/1024 sample.
            const double samples = std::round((noteBeat - beat) / beatsPerSample * 1024.0) / 1024.0;
            const double offset = std::floor(samples + 0.5);
            if (!(offset >= startFrame) || offset >= frames || offset >= endFrame) return;
            const std::int32_t note = blockKeys.notes[voice & 3];
            if (note < 0 || note > 127 || ons_.full()) return;
            ons_.push({static_cast<std::uint32_t>(offset), true, note, velocity / 127.0, channel_});
        };
        forEachHitOfSlots(pattern, timing_, loop, firstSlot, endSlot, play);
    }
}

void Player::removeSounding(std::uint32_t index) {
    sounding_.items[index] = sounding_.items[--sounding_.count];
}

// Sends the note-off of every sounding note due at or before lastSample; the entry moved into
// a freed place is examined next. With outs full a note stays for a later pass.
void Player::releaseUpTo(std::int64_t lastSample) {
    for (std::uint32_t i = 0; i < sounding_.count;) {
        const Sounding& s = sounding_.items[i];
        if (s.offSample > lastSample || outs_.full()) {
            ++i;
            continue;
        }
        const auto time =
            static_cast<std::uint32_t>(std::max<std::int64_t>(0, s.offSample - blockStart_));
        outs_.push({time, false, s.key, 0.0, s.channel});
        removeSounding(i);
    }
}

// Gates the note-ons of the part of the block before endFrame into outs_: each becomes a sounding
// note with its note-off due a gate later; due note-offs, retriggers and stops are sent in time
// order around them.
void Player::finish(std::uint32_t endFrame) {
    stableSort(ons_.items, sortBuffer_, ons_.count,
               [](const Out& a, const Out& b) { return a.time < b.time; });
    for (std::uint32_t n = 0; n < ons_.count; ++n) {
        const Out& e = ons_.items[n];
        // A stop ends what sounds at its time; a note starting at that very time plays.
        while (nextCut_ < cuts_.count && cuts_.items[nextCut_] <= e.time)
            cutAt(cuts_.items[nextCut_++]);
        const std::int64_t at = blockStart_ + e.time;
        releaseUpTo(at);

        std::uint32_t same = 0;
        while (same < sounding_.count &&
               (sounding_.items[same].key != e.key || sounding_.items[same].channel != e.channel))
            ++same;
        if (same < sounding_.count) {
            Sounding& s = sounding_.items[same];
            if (s.onSample == at) { // already starting at this very sample: keep the louder
                Out& started = outs_.items[s.outIndex];
                started.velocity = std::max(started.velocity, e.velocity);
                continue;
            }
            if (outs_.full()) continue;
            outs_.push({e.time, false, e.key, 0.0, e.channel}); // retrigger: end it first
            removeSounding(same);
        }

        if (sounding_.count + outs_.count >= kMaxEvents - 1 || sounding_.full()) continue;
        sounding_.push(
            {e.key, e.channel, at + gateSamples_, at, static_cast<std::int32_t>(outs_.count)});
        outs_.push(e);
    }
    while (nextCut_ < cuts_.count && cuts_.items[nextCut_] < endFrame)
        cutAt(cuts_.items[nextCut_++]);
    releaseUpTo(blockStart_ + static_cast<std::int64_t>(endFrame) - 1);
    ons_.count = 0;
}

// Notes due by time end at their own offsets, every other one at time.
void Player::cutAt(std::uint32_t time) {
    releaseUpTo(blockStart_ + time);
    flushOffs(time);
}

void Player::flushOffs(std::uint32_t time) {
    for (std::uint32_t i = 0; i < sounding_.count;) {
        if (outs_.full()) {
            sounding_.items[i++].offSample = blockStart_ + time;
            continue;
        }
        outs_.push({time, false, sounding_.items[i].key, 0.0, sounding_.items[i].channel});
        removeSounding(i);
    }
}

} // namespace plok
