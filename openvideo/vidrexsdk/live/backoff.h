// The waits between attempts to reach a live source: 1 s, then twice the
// last, up to 30 s; back to 1 s once an attempt showed a picture.
#pragma once

#include <algorithm>
#include <chrono>

namespace vidrexsdk {

class Backoff {
  public:
    static constexpr std::chrono::milliseconds kFirst{1000};
    static constexpr std::chrono::milliseconds kLongest{30000};

    // The wait before the next attempt; each call doubles the next.
    std::chrono::milliseconds Next() {
        const auto wait = next_;
        next_ = std::min(next_ * 2, kLongest);
        return wait;
    }
    void Reset() { next_ = kFirst; }

  private:
    std::chrono::milliseconds next_ = kFirst;
};

}  // namespace vidrexsdk
