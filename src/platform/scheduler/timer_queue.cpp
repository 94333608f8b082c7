#include "platform/scheduler/timer_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <stdexcept>

namespace scheduler::detail {

namespace {

Clock::duration ToDuration(double ms) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(ms));
}

}  // namespace

std::shared_ptr<TimerState> MakeTimerState(Timer* owner, double intervalMs) {
    auto state = std::make_shared<TimerState>(owner, intervalMs);
    state->self_ = state;
    return state;
}

// Only weak references to a state live under the queue's lock, so this never
// runs with that lock held.
TimerState::~TimerState() {
    TimerQueue::Instance().Cancel(this);
}

double TimerState::Interval() {
    std::lock_guard lock(mutex_);
    return intervalMs_;
}

void TimerState::SetInterval(double intervalMs) {
    // System.Timers.Timer's limits: a positive whole-millisecond count that fits
    // a 32-bit signed integer once rounded up.
    if (!(intervalMs > 0) || std::ceil(intervalMs) > std::numeric_limits<std::int32_t>::max()) {
        throw std::invalid_argument("Interval must be greater than 0 and at most 2147483647 ms");
    }
    std::lock_guard lock(mutex_);
    intervalMs_ = intervalMs;
    Restart();
}

bool TimerState::Enabled() {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void TimerState::SetEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    if (closed_ || enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    Restart();
}

bool TimerState::AutoReset() {
    std::lock_guard lock(mutex_);
    return autoReset_;
}

void TimerState::SetAutoReset(bool autoReset) {
    std::lock_guard lock(mutex_);
    if (autoReset_ == autoReset) {
        return;
    }
    autoReset_ = autoReset;
    Restart();
}

void TimerState::AddElapsed(const ElapsedEventHandler& handler) {
    if (!handler) {
        return;
    }
    std::lock_guard lock(mutex_);
    handlers_.push_back(handler);
}

void TimerState::RemoveElapsed(const ElapsedEventHandler& handler) {
    std::lock_guard lock(mutex_);
    // The most recent attachment goes first, as .NET's events do.
    auto it = std::find(handlers_.rbegin(), handlers_.rend(), handler);
    if (it != handlers_.rend()) {
        handlers_.erase(std::next(it).base());
    }
}

void TimerState::Close(bool wait) {
    std::unique_lock lock(mutex_);
    if (!closed_) {
        closed_ = true;
        enabled_ = false;
        ++generation_;
        TimerQueue::Instance().Cancel(this);
    }
    // From inside one of this timer's own handlers there is no waiting: two
    // overlapping handlers would each wait for the other.
    const auto self = std::this_thread::get_id();
    if (wait && std::find(running_.begin(), running_.end(), self) == running_.end()) {
        handlerReturned_.wait(lock, [this] { return running_.empty(); });
    }
}

void TimerState::ForgetOwner() {
    std::lock_guard lock(mutex_);
    owner_ = nullptr;
}

void TimerState::Restart() {
    ++generation_;
    TimerQueue& queue = TimerQueue::Instance();
    if (enabled_ && !closed_) {
        queue.Schedule(self_.lock(), generation_, Clock::now() + ToDuration(intervalMs_));
    } else {
        queue.Cancel(this);
    }
}

void TimerState::OnDue(std::uint64_t generation, Clock::time_point due) {
    {
        std::lock_guard lock(mutex_);
        if (closed_ || !enabled_ || generation != generation_) {
            return;
        }
        if (autoReset_) {
            // The next countdown runs from this one's due time, so the beat
            // holds however late the queue or the workers are; ticks that a
            // stalled queue missed altogether are skipped, not caught up.
            const Clock::duration interval = ToDuration(intervalMs_);
            Clock::time_point next = due + interval;
            const Clock::time_point now = Clock::now();
            if (next <= now) {
                next += ((now - next) / interval + 1) * interval;
            }
            TimerQueue::Instance().Schedule(self_.lock(), generation_, next);
        } else {
            enabled_ = false;
            ++generation_;
        }
        tickWaiting_ = true;
        tickGeneration_ = generation_;
        tickSignalTime_ = std::chrono::system_clock::now();
        if (raisePosted_) {
            return;  // merged with the tick that still waits
        }
        raisePosted_ = true;
    }
    WorkerPool::Instance().Post([state = self_.lock()] {
        if (state) {
            state->Raise();
        }
    });
}

void TimerState::Raise() {
    std::vector<ElapsedEventHandler> handlers;
    Timer* sender = nullptr;
    std::chrono::system_clock::time_point signalTime;
    const auto self = std::this_thread::get_id();
    {
        std::lock_guard lock(mutex_);
        raisePosted_ = false;
        const bool current = tickWaiting_ && tickGeneration_ == generation_;
        tickWaiting_ = false;
        // A countdown restarted or stopped after it fell due raises nothing.
        if (closed_ || !current) {
            return;
        }
        handlers = handlers_;
        sender = owner_;
        signalTime = tickSignalTime_;
        running_.push_back(self);
    }
    const ElapsedEventArgs args{signalTime};
    for (const ElapsedEventHandler& handler : handlers) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                break;
            }
        }
        try {
            handler(sender, args);
        } catch (...) {  // System.Timers.Timer swallows them
        }
    }
    {
        std::lock_guard lock(mutex_);
        running_.erase(std::find(running_.begin(), running_.end(), self));
    }
    handlerReturned_.notify_all();
}

TimerQueue& TimerQueue::Instance() {
    // Never destroyed: timers may still be closed from static destructors and
    // pool threads while the process exits.
    static TimerQueue* const queue = new TimerQueue();
    return *queue;
}

void TimerQueue::Schedule(const std::shared_ptr<TimerState>& state, std::uint64_t generation,
                          Clock::time_point due) {
    std::lock_guard lock(mutex_);
    if (auto it = byState_.find(state.get()); it != byState_.end()) {
        due_.erase(it->second);
        byState_.erase(it);
    }
    byState_.emplace(state.get(), due_.emplace(due, Entry{state.get(), state, generation}));
    if (!thread_) {
        thread_.emplace([this] { Run(); });
    }
    changed_.notify_one();
}

void TimerQueue::Cancel(const TimerState* state) {
    std::lock_guard lock(mutex_);
    if (auto it = byState_.find(state); it != byState_.end()) {
        due_.erase(it->second);
        byState_.erase(it);
        changed_.notify_one();
    }
}

bool TimerQueue::Started() {
    std::lock_guard lock(mutex_);
    return thread_.has_value();
}

void TimerQueue::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (!due_.empty() && due_.begin()->first <= now) {
            const auto next = due_.begin();
            const Clock::time_point due = next->first;
            Entry entry = next->second;
            byState_.erase(entry.key);
            due_.erase(next);
            // A timer's lock may not be taken under the queue's.
            lock.unlock();
            if (auto state = entry.state.lock()) {
                state->OnDue(entry.generation, due);
            }
            lock.lock();
            continue;
        }
        // Work is posted only from here, so the pool needs looking at only
        // after the countdowns that ran out, and when it asks.
        lock.unlock();
        Clock::time_point wake = WorkerPool::Instance().Supervise(now);
        lock.lock();
        if (!due_.empty()) {
            wake = std::min(wake, due_.begin()->first);
        }
        if (wake == Clock::time_point::max()) {
            changed_.wait(lock);
        } else {
            changed_.wait_until(lock, wake);
        }
    }
}

WorkerPool& WorkerPool::Instance() {
    static WorkerPool* const pool = new WorkerPool();  // never destroyed, as the queue
    return *pool;
}

std::size_t WorkerPool::BaseWorkers() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(hardware, 2, 4);
}

std::size_t WorkerPool::MaxWorkers() {
    return 64;
}

void WorkerPool::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(Task{std::move(task), Clock::now()});
    if (idle_ < tasks_.size() && workers_ < BaseWorkers()) {
        StartWorker();
    }
    posted_.notify_one();
}

Clock::time_point WorkerPool::Supervise(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) {
        return Clock::time_point::max();
    }
    // The tasks that waited too long, beyond those an idle worker is about
    // to take, each get a worker of their own.
    std::size_t starving = 0;
    for (const Task& task : tasks_) {
        if (now - task.queued < kStarvation) {
            break;
        }
        ++starving;
    }
    while (starving > idle_ && workers_ < MaxWorkers()) {
        StartWorker();
        --starving;
    }
    // Look again when the oldest task would be starving, but not in a spin
    // while the pool is at its cap.
    const Clock::time_point oldestStarves = tasks_.front().queued + kStarvation;
    return std::max(oldestStarves, now + kStarvation / 10);
}

void WorkerPool::StartWorker() {
    std::thread([this] { Run(); }).detach();
    ++workers_;
}

std::size_t WorkerPool::WorkerCount() {
    std::lock_guard lock(mutex_);
    return workers_;
}

Clock::duration WorkerPool::IdleTimeout() {
    std::lock_guard lock(mutex_);
    return idleTimeout_;
}

void WorkerPool::SetIdleTimeout(Clock::duration timeout) {
    std::lock_guard lock(mutex_);
    idleTimeout_ = timeout;
    posted_.notify_all();
}

void WorkerPool::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        const bool posted =
            posted_.wait_for(lock, idleTimeout_, [this] { return !tasks_.empty(); });
        --idle_;
        if (!posted) {
            if (workers_ > BaseWorkers()) {
                --workers_;
                return;
            }
            continue;
        }
        std::function<void()> task = std::move(tasks_.front().run);
        tasks_.pop_front();
        lock.unlock();
        task();
        task = nullptr;  // release what the task holds before waiting again
        lock.lock();
    }
}

}  // namespace scheduler::detail
