#include "platform/wpf/timer_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/wpf/exceptions.h"

namespace wpf::detail {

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
    // The host runtime's limits: a positive whole-millisecond count that fits
    // a 32-bit signed integer once rounded up.
    if (!(intervalMs > 0) || std::ceil(intervalMs) > std::numeric_limits<std::int32_t>::max()) {
        throw ArgumentException("Interval must be greater than 0 and at most 2147483647 ms");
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
    // The most recent attachment goes first, as the host runtime's events do.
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

void TimerState::OnDue(std::uint64_t generation) {
    std::uint64_t raiseGeneration = 0;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || !enabled_ || generation != generation_) {
            return;
        }
        if (autoReset_) {
            // The next countdown runs while this one's handlers do, so slow
            // handlers of a repeating timer overlap instead of drifting.
            TimerQueue::Instance().Schedule(self_.lock(), generation_,
                                            Clock::now() + ToDuration(intervalMs_));
        } else {
            enabled_ = false;
            ++generation_;
        }
        raiseGeneration = generation_;
    }
    const auto signalTime = std::chrono::system_clock::now();
    WorkerPool::Instance().Post([state = self_.lock(), raiseGeneration, signalTime] {
        if (state) {
            state->Raise(raiseGeneration, signalTime);
        }
    });
}

void TimerState::Raise(std::uint64_t generation, std::chrono::system_clock::time_point signalTime) {
    std::vector<ElapsedEventHandler> handlers;
    Timer* sender = nullptr;
    const auto self = std::this_thread::get_id();
    {
        std::lock_guard lock(mutex_);
        // A countdown restarted or stopped after it fell due raises nothing.
        if (closed_ || generation != generation_) {
            return;
        }
        handlers = handlers_;
        sender = owner_;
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
        } catch (...) {  // NOLINT(bugprone-empty-catch): the runtime's timers swallow them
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
        if (due_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto next = due_.begin();
        // A copy: the entry may be erased while this thread waits.
        const Clock::time_point nextDue = next->first;
        if (nextDue > Clock::now()) {
            changed_.wait_until(lock, nextDue);
            continue;
        }
        Entry entry = next->second;
        byState_.erase(entry.key);
        due_.erase(next);
        // A timer's lock may not be taken under the queue's.
        lock.unlock();
        if (auto state = entry.state.lock()) {
            state->OnDue(entry.generation);
        }
        lock.lock();
    }
}

WorkerPool& WorkerPool::Instance() {
    static WorkerPool* const pool = new WorkerPool();  // never destroyed, as the queue
    return *pool;
}

std::size_t WorkerPool::MaxWorkers() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(hardware, 2, 4);
}

void WorkerPool::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (idle_ < tasks_.size() && workers_.size() < MaxWorkers()) {
        workers_.emplace_back([this] { Run(); });
    }
    posted_.notify_one();
}

std::size_t WorkerPool::WorkerCount() {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void WorkerPool::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        posted_.wait(lock, [this] { return !tasks_.empty(); });
        --idle_;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        task = nullptr;  // release what the task holds before waiting again
        lock.lock();
    }
}

}  // namespace wpf::detail
