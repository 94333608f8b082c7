// Waiting for something that another thread makes true: polls with a
// generous deadline instead of assuming how fast anything is.
#pragma once

#include <chrono>
#include <functional>

namespace demo {

// Polls `condition` every 20 ms until it holds or `deadline` has passed;
// returns its last value.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline);

// Sleeps on the calling thread (the demo's steps of a chosen length).
void Pause(std::chrono::milliseconds length);

}  // namespace demo
