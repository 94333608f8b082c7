/*
 * Receives a player's callbacks, records them for the checking steps and prints them. Attach binds
 * the player to this probe, after which the callbacks write from the player's threads while the
 * accessors read from others. Lists and texts are guarded by the mutex, while counters and the
 * last status are atomics. Status callbacks also count into one tally shared by all probes.
 */
#include "player_probe.h"

#include <mediacontrol/tarvel_media_player.h>
#include "event_tally.h"
#include "report.h"

namespace demo {

using TarvelMediaControl::TarvelMediaPlayer;

EventTally& Tally() {
    // Built on the first call, and the language makes that initialisation happen once even if
    // several threads arrive together.
    static EventTally tally;
    return tally;
}

void PlayerProbe::Attach(TarvelMediaPlayer& player) {
    // The lambdas capture a bare `this`, so the probe must stay at the same address for as long as
    // the player can call back.
    player.SetDelegate(
        TarvelMediaPlayer::PlaybackStatus(
            [this](LONG channel, LONG status) { OnPlayStatus(channel, status); }),
        TarvelMediaPlayer::PlaybackStatus(
            [this](LONG channel, LONG status) { OnDeviceStatus(channel, status); }),
        TarvelMediaPlayer::FrameRender(
            [this](LONG timeZone, const wchar_t* frame) { OnFrame(timeZone, frame); }),
        TarvelMediaPlayer::ErrorStatus(
            [this](LONG error, const wchar_t* description) { OnError(error, description); }));
}

std::string PlayerProbe::LastFrameTime() const {
    std::lock_guard lock(mutex_);
    return frames_.empty() ? std::string() : frames_.back().text;
}

std::vector<FrameSample> PlayerProbe::Frames() const {
    // Returns a copy, so the caller can walk the list while later callbacks append to the
    // original.
    std::lock_guard lock(mutex_);
    return frames_;
}

std::string PlayerProbe::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::vector<LONG> PlayerProbe::PlayStatuses() const {
    std::lock_guard lock(mutex_);
    return playStatuses_;
}

void PlayerProbe::OnPlayStatus(LONG channel, LONG status) {
    ++Tally().playStatus;
    {
        std::lock_guard lock(mutex_);
        playStatuses_.push_back(status);
    }
    // Set after the list has been extended, so a thread that sees the new status or count here
    // also finds the entry in PlayStatuses().
    lastPlayStatus_ = status;
    ++playStatusCount_;
    Say(name_ + " play status: channel " + std::to_string(channel) + " status " +
        std::to_string(status));
}

void PlayerProbe::OnDeviceStatus(LONG channel, LONG status) {
    ++Tally().deviceStatus;
    ++deviceStatusCount_;
    Say(name_ + " device status: channel " + std::to_string(channel) + " status " +
        std::to_string(status));
}

void PlayerProbe::OnFrame(LONG timeZone, const wchar_t* frameTime) {
    const std::string text = Narrow(frameTime);
    {
        std::lock_guard lock(mutex_);
        // The time is read under the lock, which keeps the arrival times in `frames_` in ascending
        // order even if callbacks overlap.
        frames_.push_back(FrameSample{std::chrono::steady_clock::now(), text});
    }
    ++frameCount_;
    // Quiet mode stops only the printing; the frame is already stored and counted.
    if (!quietFrames_) {
        Say(name_ + " frame time: " + text + " (time zone " + std::to_string(timeZone) + " min)");
    }
}

void PlayerProbe::OnError(LONG error, const wchar_t* description) {
    const std::string text = Narrow(description);
    {
        std::lock_guard lock(mutex_);
        lastError_ = text;
    }
    ++errorCount_;
    Say(name_ + " error " + std::to_string(error) + ": " + text);
}

}  // namespace demo
