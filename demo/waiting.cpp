/*
 * Blocks the calling thread, either for a fixed time or in 20 ms sleeps between checks of a
 * condition, timed by the steady clock.
 */
#include "waiting.h"

#include <thread>

namespace demo {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            // One last check, as the condition may have come true since the loop tested it.
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void Pause(std::chrono::milliseconds length) {
    std::this_thread::sleep_for(length);
}

}  // namespace demo
