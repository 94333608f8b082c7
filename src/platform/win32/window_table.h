// Internal to the window services: the process-wide table of window classes,
// windows and device contexts, and the pixel surfaces the windows own.
//
// One lock guards the whole table, because the video library draws into
// surfaces from its own threads while the host's thread sends messages.
// Window procedures are never called with the lock held: callers copy what
// they need out of the table, unlock, then call.
#pragma once
#include "platform/seam_guard.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/types.h"
#include "platform/win32/window.h"

namespace win32_internal {

struct WindowClass {
    ATOM atom = 0;
    HINSTANCE instance = nullptr;
    std::wstring name;
    WNDCLASSW record{};  // lpszClassName points into name; lpszMenuName is not kept
    int windowCount = 0;
};

// A surface of 32-bit pixels, 0x00RRGGBB, rows top-down.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    void Resize(int newWidth, int newHeight);
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t& At(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // Fills the part of [left, right) x [top, bottom) inside the surface.
    void Fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t pixel);
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    HWND parent = nullptr;
    std::vector<HWND> children;  // in creation order
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring title;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    LONG x = 0;
    LONG y = 0;
    Surface surface;  // sized by the client area, which is the whole window here
    bool destroying = false;
};

class WindowTable {
  public:
    // Never destroyed: the video library's threads may still draw while the
    // process exits.
    static WindowTable& Instance();

    std::mutex mutex;  // guards every member below

    std::vector<std::shared_ptr<WindowClass>> classes;
    std::unordered_map<std::uintptr_t, Window> windows;
    std::unordered_map<std::uintptr_t, HWND> deviceContexts;

    // Lock held. Null when the handle is not a live window.
    Window* Find(HWND handle);
    // Lock held. className may be an atom (MAKEINTATOM). Null when not found.
    std::shared_ptr<WindowClass> FindClass(HINSTANCE instance, LPCWSTR className);

    // Lock held. Handles count up and are never reused in a run, so a stale
    // handle fails instead of reaching a newer object. Atoms count up too,
    // until their 16-bit range is spent; then the atoms of unregistered
    // classes are given out again. 0 when every atom is in use.
    HWND NewWindowHandle();
    HDC NewDeviceContext(HWND window);
    ATOM NewAtom();

  private:
    static constexpr std::uint32_t kFirstAtom = 0xC000;
    static constexpr std::uint32_t kLastAtom = 0xFFFF;

    WindowTable() = default;
    std::uintptr_t nextWindow_ = 0x10010;
    std::uintptr_t nextDc_ = 0x20010;
    std::uint32_t nextAtom_ = kFirstAtom;
};

// The one locked lookup of a window by its handle: holds the table's lock
// for its life and, when the handle is not a live window, sets
// ERROR_INVALID_WINDOW_HANDLE and converts to false, so that a caller writes
//     LockedWindow found(window);
//     if (!found) { return FALSE; }
// Never call a window procedure while one lives.
class LockedWindow {
  public:
    explicit LockedWindow(HWND handle);
    LockedWindow(const LockedWindow&) = delete;
    LockedWindow& operator=(const LockedWindow&) = delete;

    explicit operator bool() const { return window_ != nullptr; }
    Window* operator->() const { return window_; }
    Window& operator*() const { return *window_; }
    WindowTable& Table() const { return table_; }

  private:
    WindowTable& table_;
    std::lock_guard<std::mutex> lock_;
    Window* window_;
};

inline std::uintptr_t Key(const void* handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

// Lock held. The window a device context draws on; null when either is gone.
Window* WindowOfDc(WindowTable& table, HDC dc);

// The colour of a live brush (brushes have their own lock, taken inside the
// table lock but never around it).
bool BrushColor(HBRUSH brush, COLORREF& color);

// COLORREF (0x00BBGGRR) to surface pixel (0x00RRGGBB) and back.
constexpr std::uint32_t ToPixel(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF FromPixel(std::uint32_t p) {
    return RGB(static_cast<BYTE>((p >> 16) & 0xFF), static_cast<BYTE>((p >> 8) & 0xFF),
               static_cast<BYTE>(p & 0xFF));
}

// Win32 treats a null instance as the executable's.
HINSTANCE InstanceOrExecutable(HINSTANCE instance);

}  // namespace win32_internal
