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

// The window's client size; nothing when `window` is not (or no longer) a
// window.
std::optional<ClientSize> WindowClientSize(HWND window);

// Copies the image to the window's top-left corner. False when the window is
// gone.
bool PresentFrame(HWND window, const FrameImage& image);

}  // namespace vidrexsdk
