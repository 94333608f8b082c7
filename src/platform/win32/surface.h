// The platform's own extra for hosts and tests (not Win32): a copy of what a
// window shows. The Win32 stand-in reads its window's pixel surface; on
// Windows the copy comes from the window's device context through GDI
// (src/platform/extras). Only tests, the simulated libraries' tests and the
// demo include this header; the system does not.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win32.h"

namespace win32_standin {

// Rows top-down, pixels 0x00RRGGBB, the window's client area.
struct SurfaceCopy {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
// A copy holds every pixel of the client area at once (a window's own surface
// does not), so it is refused for more than an 8K picture's pixels (132 MB).
inline constexpr long long kLargestSurfaceCopy = 7680LL * 4320LL;

// False (with the last error set) when the window does not exist
// (ERROR_INVALID_WINDOW_HANDLE) or its client area has more pixels than
// kLargestSurfaceCopy (ERROR_NOT_ENOUGH_MEMORY).
bool CopyWindowSurface(HWND window, SurfaceCopy& out);

}  // namespace win32_standin
