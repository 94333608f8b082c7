// The user-interface thread's side of a test: what a host's message loop
// does between its own work, taking every message waiting for the calling
// thread (posted ones and those sent from other threads) and running its
// windows' procedures for them.
//
// Threads: the thread whose windows the messages are for.
#pragma once

#include <chrono>

#include "hostkit/wait_until.h"
#include "platform/win32/win32.h"

namespace test_support {

// Runs every message waiting now for the calling thread; returns how many.
inline int TakeMessages() {
    int taken = 0;
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        DispatchMessageW(&msg);
        ++taken;
    }
    return taken;
}

// WaitUntil for a condition that needs this thread's messages taken.
inline bool WaitTakingMessages(const std::function<bool()>& condition,
                               std::chrono::milliseconds timeout = hostkit::kGenerousDeadline) {
    return hostkit::WaitUntil(
        [&] {
            TakeMessages();
            return condition();
        },
        timeout);
}

}  // namespace test_support
