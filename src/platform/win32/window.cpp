// Windows: creation and destruction, and whose they are.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/win32/codepage.h"
#include "platform/win32/error.h"
#include "platform/win32/thread.h"
#include "platform/win32/window.h"
#include "platform/win32/window_table.h"

using win32_internal::LockedWindow;
using win32_internal::Window;
using win32_internal::WindowTable;

namespace {

// Win32 lets a class be named by a 16-bit atom carried in the pointer itself, so such a value must
// not be read as text. Null passes this test too; the caller checks for it first.
bool IsAtom(LPCSTR name) {
    return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF;
}

// Lock held. The window and its descendants, parents before children, each
// window's children in creation order (or, reversed, in the opposite order).
// A stack of its own, not recursion: a deep tree of windows cannot overflow
// the caller's.
void CollectPreOrder(WindowTable& table, HWND root, std::vector<HWND>& out,
                     bool childrenReversed = false) {
    std::vector<HWND> pending{root};
    while (!pending.empty()) {
        const HWND handle = pending.back();
        pending.pop_back();
        const Window* window = table.Find(handle);
        if (window == nullptr) {
            continue;
        }
        out.push_back(handle);
        if (childrenReversed) {
            pending.insert(pending.end(), window->children.begin(), window->children.end());
        } else {
            pending.insert(pending.end(), window->children.rbegin(), window->children.rend());
        }
    }
}

// Lock held. The window and its descendants, children before parents: the
// reverse of a pre-order that takes each window's children last to first.
void CollectPostOrder(WindowTable& table, HWND root, std::vector<HWND>& out) {
    const std::size_t start = out.size();
    CollectPreOrder(table, root, out, true);
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}

// Ends a window whose WM_NCCREATE or WM_CREATE refused it: children it made
// meanwhile are destroyed as usual, the window itself only hears
// WM_NCDESTROY.
void AbandonCreation(HWND handle) {
    if (!IsWindow(handle)) {
        return;  // destroyed by its own creation messages
    }
    std::vector<HWND> children;
    {
        WindowTable& table = WindowTable::Instance();
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        children = window->children;
        window->destroying = true;
    }
    for (HWND child : children) {
        DestroyWindow(child);
    }
    SendMessageW(handle, WM_NCDESTROY, 0, 0);
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    win32_internal::FreeWindow(table, handle);
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    instance = win32_internal::InstanceOrExecutable(instance);
    x = win32_internal::ClampedPosition(x);
    y = win32_internal::ClampedPosition(y);
    width = win32_internal::ClampedSide(width);
    height = win32_internal::ClampedSide(height);
    HWND handle = nullptr;
    {
        WindowTable& table = WindowTable::Instance();
        std::lock_guard lock(table.mutex);
        auto windowClass = table.FindClass(instance, className);
        if (windowClass == nullptr) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* parentWindow = table.Find(parent);
        if (parent == nullptr && (style & WS_CHILD) != 0) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        if (parent != nullptr && (parentWindow == nullptr || parentWindow->destroying)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        handle = table.NewWindowHandle();
        Window window;
        window.handle = handle;
        window.windowClass = windowClass;
        window.parent = parent;
        window.style = style;
        window.exStyle = exStyle;
        window.title = windowName != nullptr ? windowName : L"";
        window.proc = windowClass->record.lpfnWndProc;
        window.x = x;
        window.y = y;
        window.surface.Resize(width, height);
        window.thread = GetCurrentThreadId();
        table.CurrentQueue();  // the thread's windows end with it
        windowClass->windowCount += 1;
        if (parentWindow != nullptr) {
            parentWindow->children.push_back(handle);
        }
        table.windows.emplace(win32_internal::Key(handle), std::move(window));
    }

    CREATESTRUCTW create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    // Win32's order: WM_NCCREATE, WM_CREATE, then WM_SIZE. A window refused by
    // either (FALSE, -1) was never made: it gets WM_NCDESTROY alone.
    if (SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == FALSE ||
        SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        AbandonCreation(handle);
        return nullptr;
    }
    if (!IsWindow(handle)) {
        return nullptr;  // destroyed by its own WM_CREATE
    }
    SendMessageW(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    if ((style & WS_VISIBLE) != 0 && width > 0 && height > 0) {
        win32_internal::Repaint(handle, true);
    }
    return handle;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    // Declared outside the branches because classArgument may point into it until CreateWindowExW
    // returns.
    std::wstring wideClass;
    LPCWSTR classArgument = nullptr;
    if (className != nullptr && IsAtom(className)) {
        // An atom is passed on unchanged, since there is no text to convert.
        classArgument = reinterpret_cast<LPCWSTR>(className);
    } else if (className != nullptr) {
        wideClass = WideFromAnsi(className);
        classArgument = wideClass.c_str();
    }
    std::wstring wideName;
    if (windowName != nullptr) {
        wideName = WideFromAnsi(windowName);
    }
    // A null name stays null instead of becoming an empty string, so the creation messages show
    // what the caller passed.
    return CreateWindowExW(exStyle, classArgument,
                           windowName != nullptr ? wideName.c_str() : nullptr, style, x, y, width,
                           height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND window) {
    WindowTable& table = WindowTable::Instance();
    std::vector<HWND> order;
    {
        const LockedWindow target(window);
        if (!target) {
            return FALSE;
        }
        if (target->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);  // only its own thread may destroy a window
            return FALSE;
        }
        if (target->destroying) {
            // Already on its way out (a procedure destroying its own window
            // from WM_DESTROY): the outer DestroyWindow finishes the job.
            return TRUE;
        }
        CollectPreOrder(table, window, order);
        for (HWND handle : order) {
            table.Find(handle)->destroying = true;
        }
    }
    // Win32's order: WM_DESTROY from the window down, then the windows are
    // freed from the leaves up, each receiving WM_NCDESTROY last.
    for (HWND handle : order) {
        SendMessageW(handle, WM_DESTROY, 0, 0);
    }
    {
        std::lock_guard lock(table.mutex);
        order.clear();
        CollectPostOrder(table, window, order);
        for (HWND handle : order) {
            table.Find(handle)->destroying = true;
        }
    }
    for (HWND handle : order) {
        SendMessageW(handle, WM_NCDESTROY, 0, 0);
        std::lock_guard lock(table.mutex);
        win32_internal::FreeWindow(table, handle);
    }
    return TRUE;
}

BOOL IsWindow(HWND window) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    // Stays TRUE through WM_DESTROY and WM_NCDESTROY, until Free removes the window.
    return table.Find(window) != nullptr ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    const LockedWindow found(window);
    // Null means either a top-level window or one that does not exist.
    return found ? found->parent : nullptr;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* process) {
    const LockedWindow found(window);
    if (!found) {
        return 0;
    }
    if (process != nullptr) {
        *process = GetCurrentProcessId();
    }
    return found->thread;
}
