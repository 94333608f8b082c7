// Windows: sizes, visibility and painting.
#include <algorithm>
#include <utility>

#include "platform/win32/error.h"
#include "platform/win32/gdi.h"
#include "platform/win32/thread.h"
#include "platform/win32/window.h"
#include "platform/win32/window_table.h"

using win32_internal::LockedWindow;

namespace win32_internal {

namespace {

// Win32 keeps a window's sizes and position within 16 bits (Wine's user32
// clamps SetWindowPos's values so), which also bounds what a window's
// surface may ever have to hold.
constexpr int kLargestSide = 32767;
constexpr int kFarthestPosition = 32767;
constexpr int kNearestPosition = -32768;

}  // namespace

int ClampedSide(int side) {
    return std::clamp(side, 0, kLargestSide);
}
int ClampedPosition(int position) {
    return std::clamp(position, kNearestPosition, kFarthestPosition);
}

// On the window's own thread erasing and painting happen at once: no caller
// waits on a WM_PAINT from the queue. From any other thread the window is
// marked, as Win32 marks its update region, and its thread gets WM_PAINT when
// it takes its messages; the caller never waits.
void Repaint(HWND window, bool erase) {
    {
        WindowTable& table = WindowTable::Instance();
        const std::lock_guard lock(table.mutex);
        Window* target = table.Find(window);
        if (target == nullptr) {
            return;
        }
        if (target->thread != GetCurrentThreadId()) {
            target->paintPending = true;
            target->erasePending = target->erasePending || erase;
            if (const auto owner = table.FindQueue(target->thread)) {
                owner->changed |= QS_PAINT;
                owner->wake.notify_all();
            }
            return;
        }
        erase = erase || target->erasePending;
        target->paintPending = false;
        target->erasePending = false;
    }
    if (erase) {
        SendEraseBackground(window);
    }
    SendMessageW(window, WM_PAINT, 0, 0);
}

void SendEraseBackground(HWND window) {
    HDC dc = GetDC(window);
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(window, dc);
}

}  // namespace win32_internal

BOOL GetClientRect(HWND window, RECT* rect) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const LockedWindow found(window);
    if (!found) {
        return FALSE;
    }
    *rect = RECT{0, 0, found->surface.Width(), found->surface.Height()};
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    width = win32_internal::ClampedSide(width);
    height = win32_internal::ClampedSide(height);
    {
        const LockedWindow found(window);
        if (!found) {
            return FALSE;
        }
        found->x = win32_internal::ClampedPosition(x);
        found->y = win32_internal::ClampedPosition(y);
        found->surface.Resize(width, height);
    }
    // From another thread this waits until the owner takes WM_SIZE, as
    // Win32's MoveWindow does.
    SendMessageW(window, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    if (repaint != FALSE) {
        win32_internal::Repaint(window, true);
    }
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    const bool show = command != SW_HIDE;
    bool wasVisible = false;
    {
        const LockedWindow found(window);
        if (!found) {
            return FALSE;
        }
        wasVisible = (found->style & WS_VISIBLE) != 0;
    }
    if (wasVisible == show) {
        return wasVisible ? TRUE : FALSE;
    }
    // Sent before the change, as the window is about to be shown or hidden;
    // from another thread this waits for the owner, as Win32's ShowWindow
    // does.
    SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    {
        const LockedWindow found(window);
        if (!found) {
            return wasVisible ? TRUE : FALSE;
        }
        if (show) {
            found->style |= WS_VISIBLE;
        } else {
            found->style &= ~WS_VISIBLE;
        }
    }
    if (show) {
        win32_internal::Repaint(window, true);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND window, const RECT* /*rect: the whole client area is repainted*/,
                    BOOL erase) {
    if (!LockedWindow(window)) {
        return FALSE;
    }
    win32_internal::Repaint(window, erase != FALSE);
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    // Only an invalidation from another thread leaves a paint pending; Win32
    // sends it at once, to the owner's thread.
    bool pending = false;
    {
        const LockedWindow found(window);
        if (!found) {
            return FALSE;
        }
        pending = std::exchange(found->paintPending, false);
    }
    if (pending) {
        SendMessageW(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}
