// The guard around the player window's build and destroy steps: nothing
// thrown inside them may reach the host base, so every exception ends the
// step there and leaves one log entry under the step's name.
//
// Threads: runs the body on the calling thread.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "log/exception_guard.h"
#include "log/utilities.h"
#include "platform/afx/afx.h"
#include "platform/win32/win32.h"

namespace TarvelMediaControl {

// Runs body; returns true when it ran to its end, false when it threw (the
// exception is logged under method and goes no further).
template <typename Body>
bool GuardWindowStep(const wchar_t* method, Body&& body) {
    bool completed = false;
    try {
        GuardCException(method, [&] {
            std::forward<Body>(body)();
            completed = true;
        });
    } catch (const std::runtime_error& error) {
        CString message;
        message.Format(L"Runtime error: %s", WideFromAnsi(error.what()));
        Utilities::WriteException(message, method);
    } catch (...) {
        Utilities::WriteException(L"Other failure: Corruption memory maybe", method);
    }
    return completed;
}

}  // namespace TarvelMediaControl
