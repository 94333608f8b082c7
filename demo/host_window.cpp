/*
 * Wraps one top-level Win32 window that hosts player windows as children. Create registers the
 * window class, then makes the window; Place hangs a player's window inside it and fits both to
 * the stored size; the destructor undoes Create. Failures come back as null with a text in
 * `error`.
 */
#include "host_window.h"

#include <mediacontrol/tarvel_media_player.h>
#include "platform/win32/win32.h"

namespace demo {
namespace {

constexpr const wchar_t* kClassName = L"MediaControlDemoHost";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterHostClass(std::string& error) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &HostWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    // An existing class counts as success, so a second host window can be created while the first
    // still holds the class.
    if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "RegisterClassW failed, error " + std::to_string(GetLastError());
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<HostWindow> HostWindow::Create(const wchar_t* title, int width, int height,
                                               std::string& error) {
    if (!RegisterHostClass(error)) {
        return nullptr;
    }
    // Frameless, so that its client area, the player's room, is the size asked.
    HWND window = CreateWindowExW(0, kClassName, title, WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        error = "CreateWindowExW failed, error " + std::to_string(GetLastError());
        return nullptr;
    }
    return std::make_unique<HostWindow>(Key{}, window, width, height);
}

HostWindow::~HostWindow() {
    // The order matters: Windows refuses to unregister a class while a window of it still exists.
    DestroyWindow(window_);
    UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
}

HWND HostWindow::Place(TarvelMediaControl::TarvelMediaPlayer& player, std::string& error) {
    HWND playerWindow = player.BuildWindow(window_);
    if (playerWindow == nullptr) {
        error = "the player built no window";
        return nullptr;
    }
    // If this fails, the player's window is already built and stays a child until the host window
    // is destroyed.
    if (MoveWindow(playerWindow, 0, 0, width_, height_, TRUE) == FALSE) {
        error = "MoveWindow failed, error " + std::to_string(GetLastError());
        return nullptr;
    }
    player.SetDisplaySize(width_, height_);
    return playerWindow;
}

}  // namespace demo
