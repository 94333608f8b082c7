// Plays a media file at its own rate: each video packet is due when its
// timestamp says, counted from the one before, so a file that loops (its
// timestamps start again) or jumps keeps a steady beat instead of racing
// or stalling.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace vidrexsdk {

class FilePacer {
  public:
    using Clock = std::chrono::steady_clock;

    // `frameInterval`: the gap given to a packet whose timestamp does not
    // follow on (the first, after a loop or a jump).
    explicit FilePacer(std::chrono::microseconds frameInterval) : frameInterval_(frameInterval) {}

    // When the packet with this timestamp (microseconds) is due.
    Clock::time_point Due(std::int64_t timestampMicros, Clock::time_point now);

  private:
    static constexpr std::int64_t kLongestGapMicros = 1000000;

    std::chrono::microseconds frameInterval_;
    std::optional<std::int64_t> lastTimestamp_;
    Clock::time_point lastDue_{};
};

}  // namespace vidrexsdk
