/*
 * Samples sit in a fixed ring described by a start index and a count, so the write position is
 * computed, not stored. Write makes room by moving the start forward, and Read moves it through
 * PopFront as samples leave. Reads yield silence until a write lifts the count to the priming
 * threshold.
 */
#include "audio/sample_fifo.h"

#include <algorithm>

namespace vidrexsdk {

SampleFifo::SampleFifo(std::size_t capacity, std::size_t prime)
    : prime_(std::min(prime, capacity)), ring_(capacity) {}

void SampleFifo::Write(const Sample* samples, std::size_t count) {
    const std::lock_guard lock(mutex_);
    const std::size_t capacity = ring_.size();
    if (count >= capacity) {
        // Only the newest samples of an oversized burst can be kept.
        samples += count - capacity;
        count = capacity;
        head_ = 0;
        held_ = 0;
    } else if (held_ + count > capacity) {
        // With capacity 10, head 0, 8 held and 4 arriving, 2 are dropped; head becomes 2, tail 8,
        // and the copy splits into 2 at the end and 2 from index 0.
        const std::size_t dropped = held_ + count - capacity;
        head_ = (head_ + dropped) % capacity;
        held_ -= dropped;
    }
    std::size_t tail = (head_ + held_) % capacity;
    std::size_t left = count;
    while (left > 0) {
        const std::size_t run = std::min(left, capacity - tail);
        std::copy_n(samples, run, ring_.begin() + static_cast<std::ptrdiff_t>(tail));
        samples += run;
        left -= run;
        tail = (tail + run) % capacity;
    }
    held_ += count;
    if (held_ >= prime_) {
        primed_ = true;
    }
}

// Needs mutex_ held and count no greater than held_; Read ensures both.
void SampleFifo::PopFront(Sample* out, std::size_t count) {
    const std::size_t capacity = ring_.size();
    std::size_t left = count;
    while (left > 0) {
        const std::size_t run = std::min(left, capacity - head_);
        std::copy_n(ring_.begin() + static_cast<std::ptrdiff_t>(head_), run, out);
        out += run;
        left -= run;
        head_ = (head_ + run) % capacity;
    }
    held_ -= count;
}

std::size_t SampleFifo::Read(Sample* out, std::size_t count) {
    std::size_t taken = 0;
    {
        const std::lock_guard lock(mutex_);
        if (primed_) {
            taken = std::min(count, held_);
            PopFront(out, taken);
            // Dipping below the threshold keeps playback going; only running empty ends it, unless
            // the threshold is zero.
            if (held_ == 0) {
                primed_ = prime_ == 0;
            }
        }
    }
    std::fill(out + taken, out + count, Sample{0});
    return taken;
}

void SampleFifo::Clear() {
    const std::lock_guard lock(mutex_);
    head_ = 0;
    held_ = 0;
    primed_ = prime_ == 0;
}

std::size_t SampleFifo::Held() const {
    const std::lock_guard lock(mutex_);
    return held_;
}

}  // namespace vidrexsdk
