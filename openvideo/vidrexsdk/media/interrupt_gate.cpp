#include "media/interrupt_gate.h"

namespace vidrexsdk {
namespace {

std::int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

AVIOInterruptCB InterruptGate::Callback() {
    return AVIOInterruptCB{&InterruptGate::Interrupted, this};
}

int InterruptGate::Interrupted(void* gate) {
    auto* self = static_cast<InterruptGate*>(gate);
    if (self->Stopped()) {
        return 1;
    }
    if (self->DeadlinePassed()) {
        self->expired_.store(true, std::memory_order_relaxed);
        return 1;
    }
    return 0;
}

void InterruptGate::Stop() {
    {
        // Under the mutex, so a SleepFor between its check and its wait
        // cannot miss the wake-up.
        const std::lock_guard lock(mutex_);
        stopped_.store(true, std::memory_order_release);
    }
    wake_.notify_all();
}

void InterruptGate::ArmDeadline(std::chrono::milliseconds timeout) {
    expired_.store(false, std::memory_order_relaxed);
    deadlineNanoseconds_.store(
        NowNanoseconds() + std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count(),
        std::memory_order_relaxed);
}

void InterruptGate::Disarm() {
    deadlineNanoseconds_.store(0, std::memory_order_relaxed);
}

bool InterruptGate::DeadlinePassed() const {
    const std::int64_t deadline = deadlineNanoseconds_.load(std::memory_order_relaxed);
    return deadline != 0 && NowNanoseconds() >= deadline;
}

bool InterruptGate::SleepFor(std::chrono::steady_clock::duration duration) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, duration, [this] { return Stopped(); });
    return !Stopped();
}

}  // namespace vidrexsdk
