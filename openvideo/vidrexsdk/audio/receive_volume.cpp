#include "audio/receive_volume.h"

#include <algorithm>

namespace vidrexsdk {

void ReceiveVolume::Apply(Sample* samples, std::size_t count) const {
    const int level =
        mute_.load(std::memory_order_relaxed) ? 0 : level_.load(std::memory_order_relaxed);
    if (level >= kMaxLevel) {
        return;
    }
    if (level <= 0) {
        std::fill(samples, samples + count, Sample{0});
        return;
    }
    // A level below full never raises a sample, so the product cannot leave
    // the 16-bit range.
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<Sample>(samples[i] * level / kMaxLevel);
    }
}

}  // namespace vidrexsdk
