// Win32's memory helpers.
#pragma once
#include "platform/seam_guard.h"

#include <string.h>

#include <cstddef>

#include "platform/win32/types.h"

// Fills `length` bytes with zeros in a way the compiler may not drop as
// dead even when the memory is never read again (before memory that held a
// secret goes back). Returns `destination`.
inline LPVOID SecureZeroMemory(LPVOID destination, std::size_t length) {
    ::explicit_bzero(destination, length);
    return destination;
}
