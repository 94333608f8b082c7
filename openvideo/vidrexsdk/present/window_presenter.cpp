/*
 * Measures a window and copies a 32-bit picture into it unscaled through GDI.
 */
#include "present/window_presenter.h"

#include <algorithm>

#include "platform/win32/win32.h"

namespace vidrexsdk {

std::optional<ClientSize> WindowClientSize(HWND window) {
    RECT client{};
    if (window == nullptr || IsWindow(window) == FALSE || GetClientRect(window, &client) == FALSE) {
        return std::nullopt;
    }
    return ClientSize{std::min<int>(client.right - client.left, kMaxPaintedWidth),
                      std::min<int>(client.bottom - client.top, kMaxPaintedHeight)};
}

bool PresentFrame(HWND window, const FrameImage& image) {
    // Nothing to draw is not a failure; false is kept for a window that cannot be drawn to.
    if (image.empty()) {
        return true;
    }
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return false;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    // Matches the 0xRRGGBB pixels of the image, and 32-bit rows need no padding to reach a DIB's
    // four-byte row alignment.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int lines = SetDIBitsToDevice(
        dc, 0, 0, static_cast<DWORD>(image.width), static_cast<DWORD>(image.height), 0, 0, 0,
        static_cast<UINT>(image.height), image.pixels.data(), &info, DIB_RGB_COLORS);
    // Released on success and failure alike, before the count of copied lines decides the result.
    ReleaseDC(window, dc);
    return lines > 0;
}

}  // namespace vidrexsdk
