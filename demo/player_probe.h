// The demo's callbacks for one player: each prints what arrived, with the
// thread it came on, and remembers it so the steps can check it.
//
// Threads: the callbacks run on the video library's threads and on the
// player's timer thread; the accessors may be called from any thread.
// Lifetime: the probe must outlive the player it is attached to (declare it
// first), since the player's session calls into it until it is closed.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

namespace TarvelMediaControl {
class TarvelMediaPlayer;
}

namespace demo {

// One frame-time callback: when it arrived and the text it carried.
struct FrameSample {
    std::chrono::steady_clock::time_point arrived;
    std::string text;
};

class PlayerProbe {
  public:
    explicit PlayerProbe(std::string name) : name_(std::move(name)) {}

    // Hands the four callbacks to the player (before its window is built).
    void Attach(TarvelMediaControl::TarvelMediaPlayer& player);

    LONG LastPlayStatus() const { return lastPlayStatus_.load(); }
    int PlayStatusCount() const { return playStatusCount_.load(); }
    int DeviceStatusCount() const { return deviceStatusCount_.load(); }
    int ErrorCount() const { return errorCount_.load(); }
    int FrameCount() const { return frameCount_.load(); }
    std::string LastFrameTime() const;
    std::string LastError() const;
    // Every frame-time callback so far, in the order they arrived.
    std::vector<FrameSample> Frames() const;
    // Statuses in the order they arrived.
    std::vector<LONG> PlayStatuses() const;

    // Whether to print each frame-time callback (they come once a second).
    void SetQuietFrames(bool quiet) { quietFrames_ = quiet; }

  private:
    void OnPlayStatus(LONG channel, LONG status);
    void OnDeviceStatus(LONG channel, LONG status);
    void OnFrame(LONG timeZone, const wchar_t* frameTime);
    void OnError(LONG error, const wchar_t* description);

    const std::string name_;
    std::atomic<LONG> lastPlayStatus_{-1};
    std::atomic<int> playStatusCount_{0};
    std::atomic<int> deviceStatusCount_{0};
    std::atomic<int> errorCount_{0};
    std::atomic<int> frameCount_{0};
    std::atomic<bool> quietFrames_{false};
    mutable std::mutex mutex_;  // guards the fields below
    std::vector<FrameSample> frames_;
    std::string lastError_;
    std::vector<LONG> playStatuses_;
};

}  // namespace demo
