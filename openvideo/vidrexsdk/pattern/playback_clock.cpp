/*
 * Computes a stream's position from a base point: the position at one steady time, plus the rate
 * times what has elapsed since. Each change of speed or state first moves the base to the present
 * with Rebase, so time already played keeps its old rate. A live clock that is playing skips this
 * sum and reads the wall clock plus the device's offset.
 */
#include "pattern/playback_clock.h"

#include <algorithm>
#include <chrono>

#include "vidrexsdk.h"

namespace vidrexsdk {
namespace {

constexpr Millis kFrameMillis = kMillisPerSecond / kArchiveFramesPerSecond;

}  // namespace

Instant Instant::Now() {
    using namespace std::chrono;
    return {duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(), UtcNow()};
}

PlaybackClock PlaybackClock::Live(LONG utcOffsetSeconds, Instant now) {
    PlaybackClock clock;
    clock.live_ = true;
    clock.utcOffsetSeconds_ = utcOffsetSeconds;
    clock.state_ = kPlaying;
    clock.rate_ = 1;
    clock.basePosition_ = now.utc + Millis{utcOffsetSeconds} * kMillisPerSecond;
    clock.baseSteady_ = now.steady;
    return clock;
}

PlaybackClock PlaybackClock::Archive(TimeRange recording, Millis position, Instant now) {
    PlaybackClock clock;
    clock.recording_ = recording;
    clock.state_ = kPlaying;
    clock.rate_ = 1;
    clock.basePosition_ = clock.Clamp(position);
    clock.baseSteady_ = now.steady;
    return clock;
}

// Rate -2 from base 10000 gives 9000 after 500 ms. A live clock that was paused holds its base,
// and jumps to the present once played again.
Millis PlaybackClock::Unclamped(Instant now) const {
    if (live_ && state_ == kPlaying) {
        return now.utc + Millis{utcOffsetSeconds_} * kMillisPerSecond;
    }
    return basePosition_ + Millis{rate_} * (now.steady - baseSteady_);
}

Millis PlaybackClock::Clamp(Millis position) const {
    if (live_) {
        return position;
    }
    // The last frame starts one frame before the end of the recording.
    return std::clamp(position, recording_.start,
                      std::max(recording_.start, recording_.end - kFrameMillis));
}

Millis PlaybackClock::Position(Instant now) const {
    return Clamp(Unclamped(now));
}

void PlaybackClock::Rebase(Instant now) {
    // Position reads the old baseSteady_, so it must be taken before that is replaced.
    basePosition_ = Position(now);
    baseSteady_ = now.steady;
}

bool PlaybackClock::CheckEdge(Instant now) {
    if (live_ || state_ != kPlaying) {
        return false;
    }
    const Millis position = Unclamped(now);
    // Arriving exactly on the last or first frame counts as the edge too, though clamping changes
    // nothing there, but only in the direction of play: a clock on the first frame can still play
    // forward.
    if (position == Clamp(position) && !(rate_ > 0 && position >= recording_.end - kFrameMillis) &&
        !(rate_ < 0 && position <= recording_.start)) {
        return false;
    }
    Rebase(now);
    rate_ = 0;
    state_ = kAtEdge;
    return true;
}

void PlaybackClock::Pause(Instant now) {
    Rebase(now);
    rate_ = 0;
    state_ = kPaused;
}

void PlaybackClock::Play(LONG speed, Instant now) {
    Rebase(now);
    rate_ = speed;
    state_ = kPlaying;
}

void PlaybackClock::Step(LONG frames, Instant now) {
    Rebase(now);
    rate_ = 0;
    state_ = kPaused;
    basePosition_ = Clamp(basePosition_ + Millis{frames} * kFrameMillis);
}

}  // namespace vidrexsdk
