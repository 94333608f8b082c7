// Window procedures: sending, the default procedure and subclassing.
#include <utility>

#include "platform/win32/error.h"
#include "platform/win32/gdi.h"
#include "platform/win32/thread.h"
#include "platform/win32/window.h"
#include "platform/win32/window_table.h"

using win32_internal::LockedDc;
using win32_internal::LockedWindow;
using win32_internal::Window;

namespace {

// Lock held. Fills the window's client area with its class brush; false
// when there is no brush to use.
bool FillWithClassBrush(Window& target) {
    COLORREF color = 0;
    if (!win32_internal::BrushColor(target.windowClass->record.hbrBackground, color)) {
        return false;
    }
    target.surface.Fill(0, 0, target.surface.Width(), target.surface.Height(),
                        win32_internal::ToPixel(color));
    return true;
}

// Erases the window behind dc, or the window itself when dc is null.
bool EraseWithClassBrush(HWND window, HDC dc) {
    if (dc != nullptr) {
        const LockedDc target(dc);
        return target && FillWithClassBrush(*target);
    }
    const LockedWindow target(window);
    return target && FillWithClassBrush(*target);
}

// Validates the window; true when its invalidation asked for an erase.
bool TakePendingErase(HWND window) {
    const LockedWindow target(window);
    if (!target) {
        return false;
    }
    target->paintPending = false;
    return std::exchange(target->erasePending, false);
}

}  // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
            return EraseWithClassBrush(window, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_NCCREATE:
            return TRUE;  // go on with the creation
        case WM_MOUSEWHEEL:
            // A child passes the wheel on to its parent, as Win32's does.
            if (const HWND parent = GetParent(window);
                parent != nullptr && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0) {
                return SendMessageW(parent, message, wParam, lParam);
            }
            return 0;
        case WM_PAINT:
            // What BeginPaint does: erase first when an invalidation from
            // another thread asked for it, then validate (no region is kept).
            if (TakePendingErase(window)) {
                win32_internal::SendEraseBackground(window);
            }
            return 0;
        default:
            return 0;
    }
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool ownThread = false;
    {
        const LockedWindow target(window);
        if (!target) {
            return 0;
        }
        ownThread = target->thread == GetCurrentThreadId();
    }
    return ownThread ? win32_internal::CallProcedure(window, message, wParam, lParam)
                     : win32_internal::SendToOwner(window, message, wParam, lParam);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (proc == nullptr) {
        return 0;
    }
    return proc(window, message, wParam, lParam);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR newValue) {
    const LockedWindow target(window);
    if (!target) {
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC: {
            if (newValue == 0) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            const WNDPROC previous = target->proc;
            // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
            target->proc = reinterpret_cast<WNDPROC>(newValue);
            return reinterpret_cast<LONG_PTR>(previous);
        }
        case GWLP_USERDATA: {
            const LONG_PTR previous = target->userData;
            target->userData = newValue;
            return previous;
        }
        default:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
    }
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    const LockedWindow target(window);
    if (!target) {
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(target->proc);
        case GWLP_USERDATA:
            return target->userData;
        case GWL_STYLE:
            return static_cast<LONG_PTR>(target->style);
        default:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
    }
}
