// The one format every audio output plays. Whatever a stream carries (AAC at
// 44.1 or 48 kHz, G.711 at 8 kHz, mono or stereo) is converted to it, so the
// outputs never negotiate and the samples that reach a device are known.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vidrexsdk {

// Signed 16-bit samples, channels interleaved.
using Sample = std::int16_t;

inline constexpr int kOutputRate = 48000;
inline constexpr int kOutputChannels = 2;

// Samples (not frames) in `milliseconds` of output.
constexpr std::size_t OutputSamples(int milliseconds) {
    return static_cast<std::size_t>(kOutputRate) * kOutputChannels *
           static_cast<std::size_t>(milliseconds) / 1000;
}

}  // namespace vidrexsdk
