// Ends FFmpeg's blocking calls of one stream: at once when the stream is
// stopped from another thread, or when a deadline the stream's thread set
// has passed (a peer that went silent). FFmpeg asks the gate between its
// polls of the network, about every 100 ms.
//
// Threads: Stop and Stopped from any thread; the deadline and SleepFor from
// the stream's thread; the callback from inside FFmpeg on the stream's
// thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

extern "C" {
#include <libavformat/avio.h>
}

namespace vidrexsdk {

class InterruptGate {
  public:
    InterruptGate() = default;
    InterruptGate(const InterruptGate&) = delete;
    InterruptGate& operator=(const InterruptGate&) = delete;

    // For AVFormatContext::interrupt_callback; valid while the gate lives.
    AVIOInterruptCB Callback();

    // Every blocking call ends, now and from now on; SleepFor returns.
    void Stop();
    bool Stopped() const { return stopped_.load(std::memory_order_acquire); }

    // The blocking calls from now on end `timeout` from now.
    void ArmDeadline(std::chrono::milliseconds timeout);
    void Disarm();
    // True when a call was ended by the deadline armed last (not by Stop).
    bool Expired() const { return expired_.load(std::memory_order_relaxed); }

    // Waits for `duration`, or less when stopped; false when stopped.
    bool SleepFor(std::chrono::steady_clock::duration duration);

  private:
    static int Interrupted(void* gate);
    bool DeadlinePassed() const;

    std::atomic<bool> stopped_{false};
    std::atomic<std::int64_t> deadlineNanoseconds_{0};  // steady clock; 0: none
    std::atomic<bool> expired_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace vidrexsdk
