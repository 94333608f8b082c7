// PollGate: lets the once-a-second poll ticks and the control's teardown
// exclude each other, so that no tick ever runs against a closed session.
//
// Ticks come on timer pool threads; Close and Retire on the control's
// thread. No lock is held while the session or the host runs. A tick may
// tear its own control down (a host that disposes the player from its
// frame-time callback): Close then does not wait for that tick, and Retire
// hands the session, with what its callbacks need, to it, to be freed once
// it has returned from the session.
//
// Lifetime: shared between the control and the poll timer's handler, so a
// tick that outlives its control still has the gate to leave through.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CPlaybackControlApp;

namespace TarvelMediaControl {

class PollGate {
  public:
    // session: the one the ticks poll; the control keeps owning it.
    explicit PollGate(CPlaybackControlApp* session) : session_(session) {}
    PollGate(const PollGate&) = delete;
    PollGate& operator=(const PollGate&) = delete;
    ~PollGate();

    // One poll: the session's OnPlaybackHandler, unless the gate is closed.
    // Framework exceptions are logged under "OnPlaybackRepeatCheck"; others
    // propagate (the timer swallows them).
    void Tick();

    // No tick starts after this returns; waits until the ticks running on
    // other threads have returned. Does not wait for a tick on the calling
    // thread.
    void Close();

    // Frees the closed session now, or, when called from inside a tick on
    // this thread, as soon as that tick has returned from the session; then
    // lets go of callbacks (what the session's callbacks need).
    void Retire(std::unique_ptr<CPlaybackControlApp> session,
                std::shared_ptr<const void> callbacks);

  private:
    bool RunningOnThisThread() const;  // mutex_ held
    bool RunningElsewhere() const;     // mutex_ held
    void Leave();

    std::mutex mutex_;
    std::condition_variable left_;
    // Guarded by mutex_.
    CPlaybackControlApp* session_;
    bool closed_ = false;
    std::vector<std::thread::id> running_;  // one entry per tick in flight
    // Freed in order: the session, then what its callbacks need.
    struct Retired {
        std::unique_ptr<CPlaybackControlApp> session;
        std::shared_ptr<const void> callbacks;
    };
    std::vector<Retired> retired_;
};

}  // namespace TarvelMediaControl
