// ANSI (CP_ACP) text to wide text, on the platform's code-page functions:
// the one conversion the system, the stand-ins and the host runtime share
// for texts they only show or pass on. A null text, or one that does not
// convert, gives an empty text.
#pragma once
#include "platform/seam_guard.h"

#include <string>

#include "platform/win32/win32.h"

inline std::wstring WideFromAnsi(const char* text) {
    if (text == nullptr) {
        return {};
    }
    const int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), needed) != needed) {
        return {};
    }
    wide.resize(static_cast<std::size_t>(needed) - 1);  // the converted NUL
    return wide;
}
