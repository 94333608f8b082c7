// Waiting for something that another thread makes true, without assuming how
// fast the machine is: poll until the condition holds or a generous deadline
// passes. The one polling wait of the tests, the demo and the simulators'
// hosts. Header-only, so every program takes it without linking anything.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace hostkit {

// Long enough for a loaded machine under a sanitizer; a wait ends as soon as
// its condition holds.
inline constexpr std::chrono::seconds kGenerousDeadline{20};

// True once `condition` holds; false when `timeout` passed first. The
// condition is asked once more after the deadline, for what a late wake-up
// may have missed.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = kGenerousDeadline) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace hostkit
