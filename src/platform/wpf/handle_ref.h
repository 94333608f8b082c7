// A window handle together with the object it belongs to, as the host base
// passes windows to and from the control that derives from it.
#pragma once
#include "platform/seam_guard.h"

#include "platform/win32/win32.h"

namespace wpf {

struct HandleRef {
    HandleRef() = default;
    HandleRef(void* wrapperObject, HWND windowHandle)
        : wrapper(wrapperObject), handle(windowHandle) {}

    // The object that owns the window (identity only; never dereferenced by
    // the base).
    void* wrapper = nullptr;
    HWND handle = nullptr;
};

}  // namespace wpf
