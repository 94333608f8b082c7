// Window classes: registered per (module handle, class name), as Win32's
// application-local classes are.
#include <memory>

#include "platform/win32/error.h"
#include "platform/win32/window.h"
#include "platform/win32/window_table.h"

using win32_internal::WindowClass;
using win32_internal::WindowTable;

// Keeps its own copy of the record, filed under the resolved instance. The returned atom can stand
// in for the name in later FindClass lookups.
ATOM RegisterClassW(const WNDCLASSW* wndClass) {
    if (wndClass == nullptr || wndClass->lpszClassName == nullptr ||
        wndClass->lpszClassName[0] == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const HINSTANCE instance = win32_internal::InstanceOrExecutable(wndClass->hInstance);
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    // Names match without regard to case within one instance: after "Edit", registering "EDIT"
    // fails, while another module can still register it.
    if (table.FindClass(instance, wndClass->lpszClassName) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // Taken only after the duplicate check, so a refused registration uses up no atom. The lock
    // must hold until push_back, since NewAtom finds reusable atoms by scanning classes.
    const ATOM atom = table.NewAtom();
    if (atom == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->atom = atom;
    windowClass->instance = instance;
    windowClass->name = wndClass->lpszClassName;
    windowClass->record = *wndClass;
    windowClass->record.hInstance = instance;
    windowClass->record.lpszMenuName = nullptr;
    // The caller's buffer may not outlive this call. The pointer stays valid when the shared_ptr
    // moves into the table, because the WindowClass itself does not move; name must not change
    // afterwards.
    windowClass->record.lpszClassName = windowClass->name.c_str();
    table.classes.push_back(std::move(windowClass));
    return atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    instance = win32_internal::InstanceOrExecutable(instance);
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    // className may be an atom; null finds nothing and so reports ERROR_CLASS_DOES_NOT_EXIST.
    const std::shared_ptr<WindowClass> windowClass = table.FindClass(instance, className);
    if (windowClass == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (windowClass->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // Compares pointers, so exactly the class found above goes. Its atom becomes available to
    // NewAtom once the range is spent.
    std::erase(table.classes, windowClass);
    return TRUE;
}

// The copy carries the resolved instance, even if the caller passed null, and always a null menu
// name.
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wndClass) {
    if (wndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    instance = win32_internal::InstanceOrExecutable(instance);
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    const std::shared_ptr<WindowClass> windowClass = table.FindClass(instance, className);
    if (windowClass == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wndClass = windowClass->record;
    // The caller's pointer, as Win32 returns it: the class's own copy of the
    // name would dangle once the class is unregistered.
    wndClass->lpszClassName = className;
    return TRUE;
}
