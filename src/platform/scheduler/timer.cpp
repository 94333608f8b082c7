#include "platform/scheduler/timer.h"

#include "platform/scheduler/timer_queue.h"

namespace scheduler {

Timer::Timer() : Timer(100.0) {}

Timer::Timer(double intervalMs) : state_(detail::MakeTimerState(this, 100.0)) {
    state_->SetInterval(intervalMs);
}

Timer::~Timer() {
    state_->Close(false);
    state_->ForgetOwner();
}

double Timer::Interval() const {
    return state_->Interval();
}
void Timer::SetInterval(double intervalMs) {
    state_->SetInterval(intervalMs);
}
bool Timer::Enabled() const {
    return state_->Enabled();
}
void Timer::SetEnabled(bool enabled) {
    state_->SetEnabled(enabled);
}
bool Timer::AutoReset() const {
    return state_->AutoReset();
}
void Timer::SetAutoReset(bool autoReset) {
    state_->SetAutoReset(autoReset);
}
void Timer::AddElapsed(const ElapsedEventHandler& handler) {
    state_->AddElapsed(handler);
}
void Timer::RemoveElapsed(const ElapsedEventHandler& handler) {
    state_->RemoveElapsed(handler);
}
void Timer::Close() {
    state_->Close(false);
}
void Timer::CloseAndWait() {
    state_->Close(true);
}

std::size_t TimerPool::ThreadCount() {
    return (detail::TimerQueue::Instance().Started() ? 1 : 0) +
           detail::WorkerPool::Instance().WorkerCount();
}

std::size_t TimerPool::BaseWorkers() {
    return detail::WorkerPool::BaseWorkers();
}

std::size_t TimerPool::MaxWorkers() {
    return detail::WorkerPool::MaxWorkers();
}

std::chrono::milliseconds TimerPool::WorkerIdleTimeout() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        detail::WorkerPool::Instance().IdleTimeout());
}

void TimerPool::SetWorkerIdleTimeout(std::chrono::milliseconds timeout) {
    detail::WorkerPool::Instance().SetIdleTimeout(timeout);
}

}  // namespace scheduler
