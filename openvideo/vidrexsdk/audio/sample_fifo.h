// Decoded samples waiting for the audio output: written by the stream thread,
// read by the output's own thread.
//
// Live audio arrives in bursts and the device drains it at its own pace, so
// the queue is bounded (the oldest samples go when a burst overfills it, which
// keeps the delay behind the picture bounded) and primed: after running dry
// it hands out silence until a little is held again, so a late packet costs
// one gap rather than a click at every packet.
//
// Threads: any; one short internal lock per call.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "audio/audio_format.h"

namespace vidrexsdk {

class SampleFifo {
  public:
    // Holds at most `capacity` samples; after running dry, reading resumes
    // once `prime` samples are held (prime <= capacity).
    SampleFifo(std::size_t capacity, std::size_t prime);

    // Appends `count` samples, dropping the oldest held ones beyond capacity.
    void Write(const Sample* samples, std::size_t count);
    // Fills `out` with `count` samples: what is held, then silence. Returns
    // how many came from the queue.
    std::size_t Read(Sample* out, std::size_t count);
    // Drops everything held; reading waits to be primed again.
    void Clear();
    std::size_t Held() const;

  private:
    void PopFront(Sample* out, std::size_t count);

    const std::size_t prime_;
    mutable std::mutex mutex_;
    // Guarded by mutex_: a ring of ring_.size() samples, `held_` of them
    // starting at `head_`.
    std::vector<Sample> ring_;
    std::size_t head_ = 0;
    std::size_t held_ = 0;
    bool primed_ = false;
};

}  // namespace vidrexsdk
