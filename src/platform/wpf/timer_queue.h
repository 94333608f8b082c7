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

#include "platform/wpf/timer.h"

namespace wpf::detail {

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

    // Timer-queue thread: the countdown of generation ran out.
    void OnDue(std::uint64_t generation);
    // Pool thread: raise Elapsed for a countdown of generation.
    void Raise(std::uint64_t generation, std::chrono::system_clock::time_point signalTime);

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
    // Counts countdowns: a due countdown or a queued raise of an older
    // generation is stale and dropped.
    std::uint64_t generation_ = 0;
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

// A small pool of workers that run the raises, shared by every timer.
class WorkerPool {
  public:
    static WorkerPool& Instance();
    static std::size_t MaxWorkers();
    void Post(std::function<void()> task);
    std::size_t WorkerCount();

  private:
    WorkerPool() = default;
    void Run();

    std::mutex mutex_;  // guards every member below
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
};

}  // namespace wpf::detail
