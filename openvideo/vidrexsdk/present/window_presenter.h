// Draws frames into a window through the Win32 GDI stand-in.
#pragma once

#include <optional>

#include "frame_image.h"
#include "platform/win32/win32.h"

namespace vidrexsdk {

struct ClientSize {
    int width = 0;
    int height = 0;
};

// The largest picture painted into a window (8K, the largest display size
// the library takes): a bigger window is painted from its top-left corner up
// to this, so no window size a host gives makes a frame cost more memory.
inline constexpr int kMaxPaintedWidth = 7680;
inline constexpr int kMaxPaintedHeight = 4320;

// The window's client size, at most kMaxPaintedWidth by kMaxPaintedHeight;
// nothing when `window` is not (or no longer) a window.
std::optional<ClientSize> WindowClientSize(HWND window);

// Copies the image to the window's top-left corner. False when the window is
// gone.
bool PresentFrame(HWND window, const FrameImage& image);

}  // namespace vidrexsdk
