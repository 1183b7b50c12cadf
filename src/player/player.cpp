#include "player/player.h"

#include "player/stable_sort.h"

#include <algorithm>
#include <cmath>

namespace plok {

namespace {

// A block can touch only a few loops at any sane tempo; an absurd one must not stall the block.
constexpr std::int64_t kMaxLoopsPerBlock = 1024;

std::int32_t nearestInt(double value) {
    return static_cast<std::int32_t>(nearest(value));
}

// A slot index from a count of steps, kept within 0..length.
std::int32_t slotIndex(double steps, std::int32_t length) {
    if (!(steps > 0.0)) return 0;
    return steps < length ? static_cast<std::int32_t>(steps) : length;
}

} // namespace

void Player::activate(double sampleRate) {
    sampleRate_ = sampleRate;
    sampleCounter_ = 0;
    sounding_.count = 0;
    heldKey_ = -1;
    releaseSample_ = -1;
    wasPlaying_ = false;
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
    transportMode_ = nearestInt(params_.get(kParamTrigger)) == 1;
}

// A time kept inside the block, for a host that sent an event beyond its end.
std::uint32_t Player::inBlock(std::uint32_t time) const {
    return std::min(time, blockFrames_ > 0 ? blockFrames_ - 1 : 0);
}

void Player::noteOn(std::uint32_t time, std::int32_t key, std::int32_t channel, double velocity) {
    if (key < 0 || key > 127) return;
    if (!transportMode_) {
        // A new key takes over from a held one and restarts the pattern.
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
    outs_.push(
        {inBlock(time), true, key, velocity >= 0.0 ? std::min(velocity, 1.0) : 0.0, channel});
}

void Player::noteOff(std::uint32_t time, std::int32_t key, std::int32_t channel) {
    if (key < 0 || channel < 0) stopAll(time);
    if (key < 0 || key > 127) return;
    if (!transportMode_) {
        if (key == heldKey_) releaseSample_ = blockStart_ + time;
        return;
    }
    channel = std::max(channel, 0);
    if (outs_.full() || channel > 15) return;
    outs_.push({inBlock(time), false, key, 0.0, channel});
}

void Player::stopAll(std::uint32_t time) {
    const std::uint32_t at = inBlock(time);
    if (!transportMode_ && heldKey_ >= 0 && releaseSample_ < 0) releaseSample_ = blockStart_ + at;
    if (cuts_.count > 0 && cuts_.items[cuts_.count - 1] >= at) return; // covered already
    if (cuts_.full())
        cuts_.items[cuts_.count - 1] = at;
    else
        cuts_.push(at);
}

std::span<const Player::Out> Player::play(const HostTransport& transport) {
    const double bpm = transport.tempo;
    view_.tempo.store(bpm, std::memory_order_relaxed);
    view_.running.store(false, std::memory_order_relaxed);

    if (customs_.update()) patterns_.forget();
    settings_ = withCustoms(params_.settings(), customs_.front());
    fillTimingAndKeys(params_, bpm, timing_, keys_);
    channel_ = nearestInt(params_.get(kParamChannel)) - 1;
    gateSamples_ =
        std::max<std::int64_t>(1, std::llround(params_.get(kParamGate) * 0.001 * sampleRate_));
    const double beatsPerSample = bpm / 60.0 / sampleRate_;

    if (transportMode_) {
        heldKey_ = -1;
        if (transport.playing) {
            generate(transport.beat, beatsPerSample, blockFrames_, -1);
            wasPlaying_ = true;
        } else {
            if (wasPlaying_) flushOffs(0);
            wasPlaying_ = false;
        }
    } else {
        wasPlaying_ = false;
        if (heldKey_ >= 0) {
            const double position =
                static_cast<double>(blockStart_ - keyDownSample_) * beatsPerSample;
            const std::int64_t end =
                releaseSample_ < 0
                    ? blockFrames_
                    : std::clamp<std::int64_t>(releaseSample_ - blockStart_, 0, blockFrames_);
            generate(position, beatsPerSample, static_cast<std::uint32_t>(end), heldKey_);
            if (releaseSample_ >= 0) {
                heldKey_ = -1;
                releaseSample_ = -1;
            }
        }
    }

    finish();
    // By time; at equal times note-offs first, so a retriggered note ends before it restarts.
    stableSort(outs_.items, sortBuffer_, outs_.count, [](const Out& a, const Out& b) {
        return a.time != b.time ? a.time < b.time : (!a.on && b.on);
    });
    sampleCounter_ += blockFrames_;
    return {outs_.items, outs_.count};
}

// Note-ons for this block into ons_: beat is the pattern position of the block's first sample;
// only notes before endFrame are kept; key >= 0 is the held key (Hold key mode).
void Player::generate(double beat, double beatsPerSample, std::uint32_t endFrame,
                      std::int32_t key) {
    const bool held = !transportMode_;
    const std::uint32_t frames = blockFrames_;
    // Every loop has the same length and steps per beat, so any compiled loop gives them.
    const Pattern& shape = patterns_.anyLoop(settings_);
    if (shape.length == 0) return;
    const std::int32_t length = shape.length;
    const double step = stepLength(shape, timing_.rate);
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
        if (held && loop < 0) continue;
        const double loopStart = static_cast<double>(loop) * loopLength;
        // Only the slots whose notes can land in this block are walked, and a loop without
        // any is not compiled. A note lands in the block only if it lies within a sample of
        // the block's beats; the extra slot on each side covers the rounding of the divisions.
        const double reachedFrom = beat - beatsPerSample - loopStart - reach.after;
        const double reachedUntil = endBeat + beatsPerSample - loopStart + reach.before;
        const std::int32_t firstSlot = slotIndex(std::floor(reachedFrom / step) - 1.0, length);
        const std::int32_t endSlot = slotIndex(std::floor(reachedUntil / step) + 2.0, length);
        if (firstSlot >= endSlot) continue;
        const Pattern& pattern = patterns_.get(settings_, loop);
        if (pattern.length == 0) continue;
        auto play = [&](double beatInLoop, int voice, int velocity) {
            const double noteBeat = loopStart + beatInLoop;
            if (held && noteBeat < -1e-9) return; // nothing sounds before the key press
            // Rounding half up puts a note lying exactly between two samples on the later one,
            // in whichever block holds it: no note is lost or doubled at a block boundary. The
            // host's fixed-point position is a few millionths of a sample off from block to
            // block, so the position is first snapped to 1/1024 sample.
            const double samples = std::round((noteBeat - beat) / beatsPerSample * 1024.0) / 1024.0;
            const double offset = std::floor(samples + 0.5);
            if (!(offset >= 0.0) || offset >= frames || offset >= endFrame) return;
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

// Gates the block's note-ons into outs_: each becomes a sounding note with its note-off due a
// gate later; due note-offs, retriggers and stops are sent in time order around them.
void Player::finish() {
    stableSort(ons_.items, sortBuffer_, ons_.count,
               [](const Out& a, const Out& b) { return a.time < b.time; });
    std::uint32_t cut = 0;
    for (std::uint32_t n = 0; n < ons_.count; ++n) {
        const Out& e = ons_.items[n];
        // A stop ends what sounds at its time; a note starting at that very time plays.
        while (cut < cuts_.count && cuts_.items[cut] <= e.time)
            cutAt(cuts_.items[cut++]);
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
    while (cut < cuts_.count)
        cutAt(cuts_.items[cut++]);
    releaseUpTo(blockStart_ + static_cast<std::int64_t>(blockFrames_) - 1);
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
