#include "live/file_pacer.h"

namespace vidrexsdk {

FilePacer::Clock::time_point FilePacer::Due(std::int64_t timestampMicros, Clock::time_point now) {
    Clock::time_point due;
    if (!lastTimestamp_) {
        due = now;
    } else {
        const std::int64_t gap = timestampMicros - *lastTimestamp_;
        due = gap < 0 || gap > kLongestGapMicros ? lastDue_ + frameInterval_
                                                 : lastDue_ + std::chrono::microseconds(gap);
    }
    // Far behind (a stall of the machine): start again from now rather than
    // race through the backlog.
    if (due + std::chrono::microseconds(kLongestGapMicros) < now) {
        due = now;
    }
    lastTimestamp_ = timestampMicros;
    lastDue_ = due;
    return due;
}

}  // namespace vidrexsdk
