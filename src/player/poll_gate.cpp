/*
 * A tick records its thread id under the mutex, calls the session with the mutex free, and removes
 * the id on its way out. Close and Retire use those ids to tell a tick on their own thread from
 * one elsewhere. Close has to come before Retire, because Retire itself does not stop later ticks
 * from picking up the session pointer.
 */
#include "player/poll_gate.h"

#include <algorithm>

#include "log/exception_guard.h"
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
        // Recorded under the same lock as the closed check: Close either finds this id and waits,
        // or this tick finds the gate closed.
        running_.push_back(std::this_thread::get_id());
    }
    // A destructor, so the id also goes when the handler throws; a leftover id would keep Close
    // waiting forever.
    struct LeaveOnExit {
        PollGate& gate;
        ~LeaveOnExit() { gate.Leave(); }
    } leave{*this};
    GuardCException(L"OnPlaybackRepeatCheck", [session] { session->OnPlaybackHandler(); });
}

void PollGate::Leave() {
    std::vector<std::unique_ptr<CPlaybackControlApp>> freed;
    {
        std::lock_guard lock(mutex_);
        // Removes one entry only. With a nested tick the list is {A, A}; the inner Leave leaves
        // {A} and frees nothing, as the outer call is still inside the session.
        running_.erase(std::find(running_.begin(), running_.end(), std::this_thread::get_id()));
        if (!RunningOnThisThread()) {
            freed.swap(retired_);
        }
    }
    left_.notify_all();
    // Outside the lock: freeing the session releases the library's objects.
    freed.clear();
}

void PollGate::Close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    session_ = nullptr;
    // Waiting for this thread's own tick would deadlock, so its id does not count.
    left_.wait(lock, [this] { return !RunningElsewhere(); });
}

void PollGate::Retire(std::unique_ptr<CPlaybackControlApp> session) {
    {
        std::lock_guard lock(mutex_);
        if (RunningOnThisThread()) {
            retired_.push_back(std::move(session));
            return;
        }
    }
    session.reset();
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
