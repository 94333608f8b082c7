// The receive level (0..100, linear: 50 halves the amplitude) and mute, applied
// to samples on their way to the device. Set from any thread; the output's
// thread reads them for every buffer, so a change is heard within one buffer.
#pragma once

#include <atomic>
#include <cstddef>

#include "audio/audio_format.h"

namespace vidrexsdk {

class ReceiveVolume {
  public:
    static constexpr int kMaxLevel = 100;

    // `level` in 0..kMaxLevel (callers check the range).
    void SetLevel(int level) { level_.store(level, std::memory_order_relaxed); }
    void SetMute(bool mute) { mute_.store(mute, std::memory_order_relaxed); }

    // Scales `count` samples in place; muted, they become silence.
    void Apply(Sample* samples, std::size_t count) const;

  private:
    std::atomic<int> level_{kMaxLevel};
    std::atomic<bool> mute_{false};
};

}  // namespace vidrexsdk
