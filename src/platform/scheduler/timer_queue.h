// Internal to Timer: the state one timer shares with the timer queue and the
// pool, the process-wide timer queue, and the pool that raises the events.
//
// Locks: a TimerState's mutex may be held while taking the queue's mutex or
// the pool's, never the other way round; no lock is held while a handler
// runs.
#pragma once
#include "platform/seam_guard.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/scheduler/timer.h"

namespace scheduler::detail {

using Clock = std::chrono::steady_clock;

class TimerState {
  public:
    TimerState(Timer* owner, double intervalMs) : owner_(owner), intervalMs_(intervalMs) {}
    ~TimerState();
    TimerState(const TimerState&) = delete;
    TimerState& operator=(const TimerState&) = delete;

    double Interval();
    void SetInterval(double intervalMs);
    bool Enabled();
    void SetEnabled(bool enabled);
    bool AutoReset();
    void SetAutoReset(bool autoReset);
    void AddElapsed(const ElapsedEventHandler& handler);
    void RemoveElapsed(const ElapsedEventHandler& handler);
    void Close(bool wait);
    void ForgetOwner();

    // Timer-queue thread: the countdown of generation, due at due, ran out.
    void OnDue(std::uint64_t generation, Clock::time_point due);
    // Pool thread: raise Elapsed for the tick waiting, if it is still
    // current.
    void Raise();

  private:
    // Lock held: cancels the pending countdown and, when enabled, starts a
    // new one of Interval from now.
    void Restart();

    std::mutex mutex_;  // guards every member below
    std::condition_variable handlerReturned_;
    std::weak_ptr<TimerState> self_;
    Timer* owner_;
    double intervalMs_;
    bool enabled_ = false;
    bool autoReset_ = true;
    bool closed_ = false;
    // Counts countdowns: a due countdown or a waiting tick of an older
    // generation is stale and dropped.
    std::uint64_t generation_ = 0;
    // The tick that fell due and has not started yet: at most one per
    // timer, so a tick due while the previous one still waits for a worker
    // merges with it (a poll wants the latest value, not a backlog).
    bool tickWaiting_ = false;
    std::uint64_t tickGeneration_ = 0;
    std::chrono::system_clock::time_point tickSignalTime_;
    bool raisePosted_ = false;  // a Raise is in the pool's queue
    std::vector<ElapsedEventHandler> handlers_;
    std::vector<std::thread::id> running_;  // threads inside this timer's handlers

    friend std::shared_ptr<TimerState> MakeTimerState(Timer* owner, double intervalMs);
};

std::shared_ptr<TimerState> MakeTimerState(Timer* owner, double intervalMs);

// One thread that keeps every timer's countdown.
class TimerQueue {
  public:
    static TimerQueue& Instance();
    // Replaces any countdown of state by one that is due at due.
    void Schedule(const std::shared_ptr<TimerState>& state, std::uint64_t generation,
                  Clock::time_point due);
    void Cancel(const TimerState* state);
    bool Started();

  private:
    TimerQueue() = default;
    struct Entry {
        const TimerState* key;
        std::weak_ptr<TimerState> state;
        std::uint64_t generation;
    };
    void Run();

    std::mutex mutex_;  // guards every member below
    std::condition_variable changed_;
    std::multimap<Clock::time_point, Entry> due_;
    std::map<const TimerState*, std::multimap<Clock::time_point, Entry>::iterator> byState_;
    std::optional<std::thread> thread_;
};

// The workers that run the raises, shared by every timer. It starts up to
// BaseWorkers() as work arrives, as many as a process with quick handlers
// needs; when queued work has waited longer than kStarvation (handlers that
// block), it adds workers, up to MaxWorkers(); workers beyond the base that
// stay idle for IdleTimeout() leave again.
class WorkerPool {
  public:
    static constexpr std::chrono::milliseconds kStarvation{50};

    static WorkerPool& Instance();
    static std::size_t BaseWorkers();
    static std::size_t MaxWorkers();
    void Post(std::function<void()> task);
    // Timer-queue thread: adds workers for work that has waited too long.
    // Returns when to look again (Clock::time_point::max(): nothing waits).
    Clock::time_point Supervise(Clock::time_point now);
    std::size_t WorkerCount();
    Clock::duration IdleTimeout();
    void SetIdleTimeout(Clock::duration timeout);

  private:
    struct Task {
        std::function<void()> run;
        Clock::time_point queued;
    };

    WorkerPool() = default;
    void StartWorker();  // mutex_ held
    void Run();

    std::mutex mutex_;  // guards every member below
    std::condition_variable posted_;
    std::deque<Task> tasks_;
    std::size_t workers_ = 0;  // running worker threads (detached; the pool is never destroyed)
    std::size_t idle_ = 0;
    Clock::duration idleTimeout_ = std::chrono::seconds(10);
};

}  // namespace scheduler::detail
