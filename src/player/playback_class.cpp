#include "player/playback_class.h"

#include "platform/win32/win32.h"

namespace TarvelMediaControl {

std::atomic<bool> isRedrawBg{false};

namespace {

void DeleteBrush(HBRUSH brush) {
    DeleteObject(brush);
}
using unique_brush = unique_any<HBRUSH, &DeleteBrush>;

// The executable's handle, not this module's: hosts look the class up there.
HINSTANCE ExecutableInstance() {
    return GetModuleHandleW(nullptr);
}

}  // namespace

LONG Initialize() {
    unique_brush brush(CreateSolidBrush(kPlaybackBackground));
    WNDCLASSW wndClass = {};
    wndClass.style = CS_VREDRAW | CS_HREDRAW;
    wndClass.lpfnWndProc = &WndProc;
    wndClass.cbClsExtra = 0;
    wndClass.cbWndExtra = 0;
    wndClass.hInstance = ExecutableInstance();
    wndClass.hIcon = nullptr;
    wndClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wndClass.hbrBackground = brush.get();
    wndClass.lpszMenuName = nullptr;
    wndClass.lpszClassName = kPlaybackClassName;
    if (RegisterClassW(&wndClass) != 0) {
        // The class owns the brush now; UnregisterPlaybackClass frees it.
        brush.release();
    }
    return 0;
}

void UnregisterPlaybackClass() {
    const HINSTANCE instance = ExecutableInstance();
    WNDCLASSW registered = {};
    const bool found = GetClassInfoW(instance, kPlaybackClassName, &registered) != FALSE;
    if (UnregisterClassW(kPlaybackClassName, instance) != FALSE && found) {
        unique_brush(registered.hbrBackground).reset();
    }
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
        case WM_ERASEBKGND:
            // During a wheel zoom the video is rescaled on every notch;
            // erasing in between would flash the background colour.
            if (isRedrawBg.load()) {
                return 0;
            }
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace TarvelMediaControl
