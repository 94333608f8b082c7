#include "player/poll_gate.h"

#include <algorithm>

#include "log/exception_guard.h"
#include "platform/win32/win32.h"
#include "playback/playback_control_app.h"

namespace TarvelMediaControl {

PollGate::~PollGate() = default;

void PollGate::Tick() {
    CPlaybackControlApp* session = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || session_ == nullptr) {
            return;
        }
        session = session_;
        running_.push_back(std::this_thread::get_id());
    }
    const auto leave = scope_exit([this] { Leave(); });
    GuardCException(L"OnPlaybackRepeatCheck", [session] { session->OnPlaybackHandler(); });
}

void PollGate::Leave() {
    std::vector<Retired> freed;
    {
        std::lock_guard lock(mutex_);
        running_.erase(std::find(running_.begin(), running_.end(), std::this_thread::get_id()));
        if (!RunningOnThisThread()) {
            freed.swap(retired_);
        }
    }
    left_.notify_all();
    // Outside the lock: freeing the session releases the library's objects.
    for (Retired& retired : freed) {
        retired.session.reset();
        retired.callbacks.reset();
    }
}

void PollGate::Close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    session_ = nullptr;
    // Waiting for this thread's own tick would deadlock, so its id does not count.
    left_.wait(lock, [this] { return !RunningElsewhere(); });
}

void PollGate::Retire(std::unique_ptr<CPlaybackControlApp> session,
                      std::shared_ptr<const void> callbacks) {
    {
        std::lock_guard lock(mutex_);
        if (RunningOnThisThread()) {
            retired_.push_back(Retired{std::move(session), std::move(callbacks)});
            return;
        }
    }
    session.reset();
    callbacks.reset();
}

bool PollGate::RunningOnThisThread() const {
    return std::find(running_.begin(), running_.end(), std::this_thread::get_id()) !=
           running_.end();
}

bool PollGate::RunningElsewhere() const {
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(running_.begin(), running_.end(),
                       [self](std::thread::id id) { return id != self; });
}

}  // namespace TarvelMediaControl
