// Fixed-size text buffers that the session hands to the video library by
// pointer: copying a caller's text in without reading past the buffer's
// size, and wiping a secret so that no copy of it outlives its use.
#pragma once

#include <cstddef>

#include "platform/win32/win32.h"

// Copies `text` (null counts as empty) into `buffer` when it fits with its
// NUL; otherwise leaves `buffer` empty and returns false. Reads at most N
// bytes of `text`, so a text without a terminator within reach is safe.
// A text that does not fit is refused rather than cut short: a shortened
// address can reach another device, a shortened password is a prefix of a
// secret, a shortened path names another file.
template <std::size_t N>
bool CopyTextIfItFits(char (&buffer)[N], const char* text) {
    static_assert(N > 0, "a text buffer holds at least its NUL");
    buffer[0] = '\0';
    if (text == nullptr) {
        return true;
    }
    std::size_t length = 0;
    while (length < N && text[length] != '\0') {
        ++length;
    }
    if (length == N) {
        return false;
    }
    for (std::size_t i = 0; i <= length; ++i) {
        buffer[i] = text[i];
    }
    return true;
}

// Overwrites the buffer with zeros, in a way the compiler may not drop as
// dead even when the buffer is never read again.
template <std::size_t N>
void WipeText(char (&buffer)[N]) {
    SecureZeroMemory(buffer, N);
}
