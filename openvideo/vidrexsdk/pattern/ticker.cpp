/*
 * Calls one function repeatedly on its own thread, with a mutex and condition variable letting
 * Stop cut the wait between calls short and then join the thread.
 */
#include "pattern/ticker.h"

#include <utility>

namespace vidrexsdk {

Ticker::Ticker(std::chrono::milliseconds period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick)), thread_([this] { Run(); }) {}

Ticker::~Ticker() {
    Stop();
}

void Ticker::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void Ticker::Run() {
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Unlocked while the tick runs, so Stop can set its flag meanwhile; the loop sees it
        // before another tick.
        lock.unlock();
        tick_();
        lock.lock();
        next += period_;
        // A late tick is not made up for: the next one waits a whole period.
        const auto now = std::chrono::steady_clock::now();
        if (next < now) {
            next = now + period_;
        }
        wake_.wait_until(lock, next, [this] { return stopping_; });
    }
}

}  // namespace vidrexsdk
