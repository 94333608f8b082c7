// The receive level (0..100, linear in amplitude: 50 halves it) and mute,
// applied to samples on their way to the device. The device's thread reads
// the host's choice for every buffer, so a change is heard within one.
#pragma once

#include <algorithm>
#include <cstddef>

#include "audio/audio_format.h"
#include "audio/audio_sink.h"

namespace vidrexsdk {

inline constexpr LONG kMaxReceiveLevel = 100;

// Scales `count` samples in place; muted (or at level 0) they become silence.
inline void ApplyReceiveVolume(const AudioControls& controls, Sample* samples, std::size_t count) {
    const LONG level = controls.receiveMuted.load(std::memory_order_relaxed)
                           ? 0
                           : std::clamp<LONG>(controls.receiveLevel.load(std::memory_order_relaxed),
                                              0, kMaxReceiveLevel);
    if (level == kMaxReceiveLevel) {
        return;
    }
    // Below full level no sample grows, so the product stays in 16 bits.
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<Sample>(samples[i] * level / kMaxReceiveLevel);
    }
}

}  // namespace vidrexsdk
