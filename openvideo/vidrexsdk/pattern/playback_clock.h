// Where one stream is on the device's clock, and how it moves: live streams
// show the device's present time, archive streams move through one stretch
// of recording at a speed and direction. The position is computed from the
// elapsed time whenever it is asked for, so no thread has to advance it.
// Not thread-safe: the owning Vidrex guards it with its lock.
#pragma once

#include "devices/device_catalog.h"
#include "devices/time_text.h"
#include "platform/win32/win32.h"

namespace vidrexsdk {

// The two clocks a position is read against: a steady one for elapsed time
// and the wall clock in UTC for live video.
struct Instant {
    Millis steady = 0;
    Millis utc = 0;
    static Instant Now();
};

class PlaybackClock {
  public:
    static PlaybackClock Live(LONG utcOffsetSeconds, Instant now);
    static PlaybackClock Archive(TimeRange recording, Millis position, Instant now);

    bool IsLive() const { return live_; }
    // kPlaying, kPaused or kAtEdge (vidrexsdk.h).
    LONG State() const { return state_; }
    Millis Position(Instant now) const;

    // Playing archive video stops at the edge of its recording. Returns true
    // once, when the position has got there: the state is then kAtEdge and
    // the position held at the last (or first) frame.
    bool CheckEdge(Instant now);

    void Pause(Instant now);
    // speed 1..kMaxSpeed; a negative speed plays backward (archive only).
    void Play(LONG speed, Instant now);
    // One frame forward or back, then paused (archive only).
    void Step(LONG frames, Instant now);

  private:
    PlaybackClock() = default;
    Millis Unclamped(Instant now) const;
    Millis Clamp(Millis position) const;
    void Rebase(Instant now);

    bool live_ = false;
    LONG utcOffsetSeconds_ = 0;
    TimeRange recording_{};
    LONG state_ = 0;
    LONG rate_ = 0;  // video milliseconds per elapsed millisecond; 0 when still
    Millis basePosition_ = 0;
    Millis baseSteady_ = 0;
};

}  // namespace vidrexsdk
