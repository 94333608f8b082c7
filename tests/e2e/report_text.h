// Wide texts from the player's callbacks as UTF-8, for comparing and
// printing.
#pragma once

#include <string>

#include "platform/win32/win32.h"

namespace e2e {

inline std::string NarrowText(const wchar_t* text) {
    if (text == nullptr) {
        return "(null)";
    }
    // The length -1 makes the size count the terminating null: "ab" gives 3 and an empty text
    // gives 1, so 0 can only mean failure.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    // Drops the null that the conversion wrote, so 3 becomes 2.
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

inline std::wstring WideText(const std::string& text) {
    // With -1 the conversion stops at the first null, so anything after an embedded null is left
    // out.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

}  // namespace e2e
