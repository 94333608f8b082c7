// Waiting for something another thread does, without assuming how fast the
// machine is: poll until the condition holds or a generous deadline passes.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

// True once `condition` holds; false when `timeout` passed first.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return condition();  // what a late wake-up may have missed
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace test_support
