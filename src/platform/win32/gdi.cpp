// GDI on the windows' pixel surfaces. Every function here may be called from
// any thread: the video library draws from its render threads while the
// host's thread reads pixels.
#include "platform/win32/gdi.h"
#include "platform/win32/surface.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/win32/error.h"
#include "platform/win32/window_table.h"

using win32_internal::LockedDc;
using win32_internal::LockedWindow;
using win32_internal::WindowTable;

namespace {

// Maps brush handles to their colours. The table has its own mutex, apart from the window table's,
// so brushes can be made, looked up and deleted from any thread without touching window state.
class BrushTable {
  public:
    static BrushTable& Instance() {
        // Only the pointer is static, so no destructor runs at exit, and a thread still drawing at
        // that point finds a live table.
        static BrushTable* const table = new BrushTable();  // intentionally never deleted
        return *table;
    }

    HBRUSH Create(COLORREF color) {
        std::lock_guard lock(mutex_);
        // Handle values only count up: the first brush is 0x30010, the next 0x30014. A deleted
        // brush's value is not handed out again, so a stale handle fails the lookup instead of
        // naming a newer brush.
        const std::uintptr_t value = next_;
        next_ += 4;
        brushes_.emplace(value, color);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
        return reinterpret_cast<HBRUSH>(value);
    }
    // False for a handle that is not in the table, which includes a second delete of the same
    // brush.
    bool Delete(HGDIOBJ object) {
        std::lock_guard lock(mutex_);
        return brushes_.erase(win32_internal::Key(object)) == 1;
    }
    // Leaves color untouched when the brush is unknown.
    bool Color(HBRUSH brush, COLORREF& color) {
        std::lock_guard lock(mutex_);
        auto it = brushes_.find(win32_internal::Key(brush));
        if (it == brushes_.end()) {
            return false;
        }
        color = it->second;
        return true;
    }

  private:
    BrushTable() = default;
    std::mutex mutex_;  // a leaf lock: nothing is called while it is held
    std::unordered_map<std::uintptr_t, COLORREF> brushes_;
    std::uintptr_t next_ = 0x30010;
};

}  // namespace

namespace win32_internal {

bool BrushColor(HBRUSH brush, COLORREF& color) {
    return BrushTable::Instance().Color(brush, color);
}

}  // namespace win32_internal

HBRUSH CreateSolidBrush(COLORREF color) {
    // A COLORREF uses only its low three bytes, so the top one is dropped: 0x12AABBCC is stored as
    // 0x00AABBCC.
    return BrushTable::Instance().Create(color & 0x00FFFFFFU);
}

// Brushes are the only objects looked up here; any other handle fails with ERROR_INVALID_HANDLE.
BOOL DeleteObject(HGDIOBJ object) {
    if (!BrushTable::Instance().Delete(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HDC GetDC(HWND window) {
    // The lock lasts until the return, so the window cannot be freed between being found and
    // getting its device context.
    const LockedWindow found(window);
    return found ? found.Table().NewDeviceContext(window) : nullptr;
}

int ReleaseDC(HWND window, HDC dc) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    auto it = table.deviceContexts.find(win32_internal::Key(dc));
    // The context must belong to the window named. A mismatched pair returns 0 and leaves the
    // entry in place.
    if (it == table.deviceContexts.end() || it->second != window) {
        return 0;
    }
    table.deviceContexts.erase(it);
    return 1;
}

HWND WindowFromDC(HDC dc) {
    const LockedDc found(dc);
    return found ? found->handle : nullptr;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    const LockedDc found(dc);
    if (!found || !found->surface.Contains(x, y)) {
        return CLR_INVALID;
    }
    return win32_internal::FromPixel(found->surface.Get(x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    const LockedDc found(dc);
    if (!found || !found->surface.Contains(x, y)) {
        return CLR_INVALID;
    }
    found->surface.Set(x, y, win32_internal::ToPixel(color));
    return color & 0x00FFFFFFU;  // every colour is exact on a 32-bit surface
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    COLORREF color = 0;
    if (!win32_internal::BrushColor(brush, color)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const LockedDc found(dc);
    if (!found) {
        return 0;
    }
    found->surface.Fill(rect->left, rect->top, rect->right, rect->bottom,
                        win32_internal::ToPixel(color));
    return 1;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT colorUse) {
    if (bits == nullptr || info == nullptr || colorUse != DIB_RGB_COLORS ||
        info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB ||
        info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const long long dibWidth = info->bmiHeader.biWidth;
    const long long dibHeight = info->bmiHeader.biHeight < 0
                                    ? -static_cast<long long>(info->bmiHeader.biHeight)
                                    : info->bmiHeader.biHeight;
    const bool topDown = info->bmiHeader.biHeight < 0;
    // The buffer holds DIB scan lines [startScan, startScan + lines), in
    // buffer order (bottom row first for a bottom-up DIB).
    const long long firstScan = startScan;
    const long long endScan = std::min<long long>(firstScan + lines, dibHeight);
    if (firstScan >= endScan) {
        return 0;
    }
    const auto* rows = static_cast<const std::uint32_t*>(bits);

    const LockedDc found(dc);
    if (!found) {
        return 0;
    }
    auto& surface = found->surface;
    // Only the columns inside both the DIB and the surface are copied, and
    // only the rows that land on the surface are visited, whatever sizes the
    // caller gives.
    const long long fromColumn =
        std::max({0LL, -static_cast<long long>(xSrc), -static_cast<long long>(xDest)});
    const long long toColumn = std::min({static_cast<long long>(width), dibWidth - xSrc,
                                         static_cast<long long>(surface.Width()) - xDest});
    const long long fromRow = std::max(0LL, -static_cast<long long>(yDest));
    const long long toRow =
        std::min(static_cast<long long>(height), static_cast<long long>(surface.Height()) - yDest);
    // Source rows ySrc .. ySrc + height - 1 are counted from the top for a
    // top-down DIB and from the bottom for a bottom-up one; either way the
    // topmost of them lands on yDest.
    for (long long row = fromRow; row < toRow && fromColumn < toColumn; ++row) {
        const long long scan =
            topDown ? ySrc + row : ySrc + static_cast<long long>(height) - 1 - row;
        if (scan < firstScan || scan >= endScan) {
            continue;
        }
        const std::uint32_t* source = rows + (scan - firstScan) * dibWidth + xSrc + fromColumn;
        surface.WriteRow(xDest + fromColumn, yDest + row, source, toColumn - fromColumn);
    }
    return static_cast<int>(endScan - firstScan);
}

namespace win32_standin {

bool CopyWindowSurface(HWND window, SurfaceCopy& out) {
    const LockedWindow found(window);
    if (!found) {
        return false;
    }
    const auto& surface = found->surface;
    if (static_cast<long long>(surface.Width()) * surface.Height() > kLargestSurfaceCopy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    out.width = surface.Width();
    out.height = surface.Height();
    surface.CopyTo(out.pixels);
    return true;
}

}  // namespace win32_standin
