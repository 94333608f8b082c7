// The module's scheduler: timers that raise their Elapsed event on pool
// threads, with the contract of .NET's System.Timers.Timer (no
// synchronising object). The player's two timers and the log's retries run
// on it.
//
// Threads: every timer of the process shares one timer-queue thread, which
// only keeps the countdowns, and one pool of workers (TimerPool), which run
// the Elapsed handlers. A handler never runs on the thread that set the
// timer up; handlers of one timer may overlap when they take longer than the
// interval. A timer keeps its beat: each countdown runs from the previous
// one's due time. It never has more than one tick waiting for a worker: a
// tick that falls due while the previous one has not started merges with it
// (its handlers run once, with the later signal time). The pool grows when
// handlers block (see TimerPool), but handlers should return promptly and
// must not block on the host's user-interface thread (that thread may be
// waiting in CloseAndWait).
//
// Inside a handler it is safe to call Stop, Start, SetInterval, Close and
// SetAutoReset on its own timer, and to close or destroy other timers. An
// exception escaping a handler is swallowed, as System.Timers.Timer does.
//
// The members may be called from any thread. Destroying a timer closes it;
// the handlers already running finish against state that stays alive until
// they return (shared internally), but the Timer object itself is gone, so a
// handler must not use a timer that another thread may destroy meanwhile.
#pragma once
#include "platform/seam_guard.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace scheduler {

class Timer;

struct ElapsedEventArgs {
    std::chrono::system_clock::time_point SignalTime;
};

// A handler of the Elapsed event: any callable taking (sender, e). sender
// identifies the timer that raised the event; it may be used only while the
// handler knows that timer is alive. Copies share one target and compare
// equal, so a copy detaches what the original attached; two handlers made
// separately from one callable are different handlers. Copied, called and
// destroyed from any thread.
class ElapsedEventHandler {
  public:
    using Function = std::function<void(Timer* sender, const ElapsedEventArgs& e)>;

    ElapsedEventHandler() = default;
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ElapsedEventHandler> &&
             std::is_invocable_v<std::remove_cvref_t<F>&, Timer*, const ElapsedEventArgs&>)
        // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): constrained to callables
        ElapsedEventHandler(F&& callable)  // NOLINT(google-explicit-constructor): as an event's +=
    {
        Function function(std::forward<F>(callable));
        if (function) {
            target_ = std::make_shared<const Function>(std::move(function));
        }
    }

    void operator()(Timer* sender, const ElapsedEventArgs& e) const { (*target_)(sender, e); }
    explicit operator bool() const noexcept { return target_ != nullptr; }
    friend bool operator==(const ElapsedEventHandler& a, const ElapsedEventHandler& b) noexcept {
        return a.target_ == b.target_;
    }

  private:
    std::shared_ptr<const Function> target_;
};

namespace detail {
class TimerState;
}

class Timer {
  public:
    // Disabled, AutoReset, interval 100 ms.
    Timer();
    // Disabled, AutoReset, the given interval (see SetInterval).
    explicit Timer(double intervalMs);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    double Interval() const;
    // Milliseconds, greater than 0 and at most INT32_MAX, else
    // std::invalid_argument. On an enabled timer the countdown starts anew from
    // now; on a disabled one it only takes effect at the next Start.
    void SetInterval(double intervalMs);

    bool Enabled() const;
    // Enabling starts a countdown of Interval; disabling cancels the pending
    // one (handlers already running go on). Ignored once the timer is closed.
    void SetEnabled(bool enabled);
    void Start() { SetEnabled(true); }
    void Stop() { SetEnabled(false); }

    // True (the default): raise Elapsed every Interval. False: once per
    // Start, after which the timer disables itself.
    bool AutoReset() const;
    void SetAutoReset(bool autoReset);

    // Attaches a handler; a handler attached twice is called twice. An
    // empty handler is ignored.
    void AddElapsed(const ElapsedEventHandler& handler);
    // Detaches one attachment of the handler (compared by identity: pass the
    // handler that was attached, or a copy of it). Unknown handlers
    // are ignored. A handler call already started is not interrupted.
    void RemoveElapsed(const ElapsedEventHandler& handler);

    // Stops the timer for good: no handler starts after Close returns
    // (handlers already running go on).
    void Close();
    // Close, then wait until this timer's running handlers have returned.
    // Called from inside one of this timer's own handlers it only closes:
    // overlapping handlers waiting for each other would never return.
    void CloseAndWait();

  private:
    std::shared_ptr<detail::TimerState> state_;
};

// The shared worker pool behind every Timer (stand-in queries and a setting
// for tests and diagnostics). It starts up to BaseWorkers() as ticks
// arrive; when a tick has waited for a worker longer than 50 ms it adds
// workers, up to MaxWorkers(), and the workers beyond the base leave after
// WorkerIdleTimeout without work.
class TimerPool {
  public:
    TimerPool() = delete;
    // Threads started for timers and still running: the timer-queue thread
    // and the workers. Bounded whatever the number of timers.
    static std::size_t ThreadCount();
    // The workers a pool with quick handlers needs at most.
    static std::size_t BaseWorkers();
    // The most workers the pool runs.
    static std::size_t MaxWorkers();
    // How long a worker beyond the base stays without work (10 s unless set).
    static std::chrono::milliseconds WorkerIdleTimeout();
    static void SetWorkerIdleTimeout(std::chrono::milliseconds timeout);
};

}  // namespace scheduler
