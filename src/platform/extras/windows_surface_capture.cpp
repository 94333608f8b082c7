// CopyWindowSurface on Windows: the window's client area, copied out of its
// device context into a top-down 32-bit DIB section.
#include "platform/win32/surface.h"

#include <cstring>

#include "platform/win32/win32.h"

namespace win32_standin {

namespace {

using unique_window_dc = unique_any<HDC, [](HDC dc) { ReleaseDC(WindowFromDC(dc), dc); }>;
using unique_memory_dc = unique_any<HDC, &DeleteDC>;
using unique_bitmap = unique_any<HBITMAP, [](HBITMAP bitmap) { DeleteObject(bitmap); }>;

}  // namespace

bool CopyWindowSurface(HWND window, SurfaceCopy& out) {
    RECT client{};
    if (!GetClientRect(window, &client)) {
        return false;
    }
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (static_cast<long long>(width) * height > kLargestSurfaceCopy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    out = SurfaceCopy{width, height, {}};
    if (width <= 0 || height <= 0) {
        return true;
    }
    const unique_window_dc windowDc(GetDC(window));
    const unique_memory_dc memoryDc(CreateCompatibleDC(windowDc.get()));
    if (!windowDc || !memoryDc) {
        return false;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const unique_bitmap bitmap(
        CreateDIBSection(windowDc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) {
        return false;
    }
    const HGDIOBJ previous = SelectObject(memoryDc.get(), bitmap.get());
    const BOOL copied = BitBlt(memoryDc.get(), 0, 0, width, height, windowDc.get(), 0, 0, SRCCOPY);
    GdiFlush();
    SelectObject(memoryDc.get(), previous);
    if (!copied) {
        return false;
    }
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(out.pixels.data(), bits, out.pixels.size() * sizeof(std::uint32_t));
    for (std::uint32_t& pixel : out.pixels) {
        pixel &= 0x00FFFFFFU;  // B, G, R in memory; the fourth byte is unused
    }
    return true;
}

}  // namespace win32_standin
