// What a player's four callbacks delivered, for end-to-end tests: statuses,
// frame times, errors and the threads they came on.
//
// Threads: the callbacks run on the library's and the timer's threads; the
// accessors on the test's thread. Everything is under one lock.
// Lifetime: declare it before the player it is attached to.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <mediacontrol/tarvel_media_player.h>

#include "hostkit/time_text.h"
#include "hostkit/wait_until.h"
#include "platform/win32/win32.h"
#include "report_text.h"

namespace e2e {

class PlayerEvents {
  public:
    using Player = TarvelMediaControl::TarvelMediaPlayer;

    void Attach(Player& player) {
        player.SetDelegate(Player::PlaybackStatus([this](LONG, LONG status) {
                               std::lock_guard lock(mutex_);
                               playStatuses_.push_back(status);
                               callbackThreads_.push_back(std::this_thread::get_id());
                           }),
                           Player::PlaybackStatus([this](LONG, LONG status) {
                               std::lock_guard lock(mutex_);
                               deviceStatuses_.push_back(status);
                           }),
                           Player::FrameRender([this](LONG, const wchar_t* frame) {
                               std::lock_guard lock(mutex_);
                               frameTimes_.push_back(NarrowText(frame));
                               callbackThreads_.push_back(std::this_thread::get_id());
                           }),
                           Player::ErrorStatus([this](LONG error, const wchar_t* description) {
                               std::lock_guard lock(mutex_);
                               errors_.push_back({error, NarrowText(description)});
                           }));
    }

    struct Error {
        LONG code;
        std::string description;
    };

    LONG LastPlayStatus() const {
        std::lock_guard lock(mutex_);
        return playStatuses_.empty() ? -1 : playStatuses_.back();
    }
    std::vector<LONG> PlayStatuses() const {
        std::lock_guard lock(mutex_);
        return playStatuses_;
    }
    std::vector<LONG> DeviceStatuses() const {
        std::lock_guard lock(mutex_);
        return deviceStatuses_;
    }
    std::vector<std::string> FrameTimes() const {
        std::lock_guard lock(mutex_);
        return frameTimes_;
    }
    std::vector<Error> Errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    std::vector<std::thread::id> CallbackThreads() const {
        std::lock_guard lock(mutex_);
        return callbackThreads_;
    }

    // Waits for a frame time (seconds on the device's clock), reported after
    // the first `skip` ones, for which `wanted` holds; -1 when none came in
    // time.
    long long WaitForFrameTime(std::size_t skip, const std::function<bool(long long)>& wanted,
                               std::chrono::seconds deadline = std::chrono::seconds(20)) const {
        long long found = -1;
        hostkit::WaitUntil(
            [&] {
                const auto times = FrameTimes();
                for (std::size_t i = skip; i < times.size(); ++i) {
                    const auto t = hostkit::ParseTimeText(times[i]);
                    if (t && wanted(*t)) {
                        found = *t;
                        return true;
                    }
                }
                return false;
            },
            deadline);
        return found;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<LONG> playStatuses_;
    std::vector<LONG> deviceStatuses_;
    std::vector<std::string> frameTimes_;
    std::vector<Error> errors_;
    std::vector<std::thread::id> callbackThreads_;
};

}  // namespace e2e
