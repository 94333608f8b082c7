// Window procedures: sending, the default procedure and subclassing.
#include "platform/win32/error.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window.h"
#include "platform/win32/window_table.h"

using win32_internal::LockedWindow;
using win32_internal::Window;
using win32_internal::WindowTable;

namespace {

// Fills the client area of the window behind dc (or of window itself when
// dc is null) with the class brush. False when there is no brush to use.
bool EraseWithClassBrush(HWND window, HDC dc) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    Window* target = dc != nullptr ? win32_internal::WindowOfDc(table, dc) : table.Find(window);
    if (target == nullptr) {
        return false;
    }
    COLORREF color = 0;
    if (!win32_internal::BrushColor(target->windowClass->record.hbrBackground, color)) {
        return false;
    }
    target->surface.Fill(0, 0, target->surface.width, target->surface.height,
                         win32_internal::ToPixel(color));
    return true;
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
        default:
            // WM_PAINT: validating is all there is to do; no region is kept.
            return 0;
    }
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        const LockedWindow target(window);
        if (!target) {
            return 0;
        }
        proc = target->proc;
    }
    return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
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
