// Win32 window services: window classes, windows, window procedures,
// messages and subclassing. Windows are in-process objects with a parent, a
// class, a window procedure and a 32-bit pixel surface sized by the client
// area (see gdi.h). Every function follows Win32's error contract: on failure
// it sets the last error and returns NULL, FALSE or 0.
//
// Threads, as on Win32: a window belongs to the thread that created it, and
// its procedure runs only there (message.h says how messages cross threads).
// Only the owner may destroy it. Any thread may send or post to it, move,
// show, invalidate or subclass it, read its state and draw on it through a
// device context; what runs the procedure then waits for the owner.
#pragma once
#include "platform/seam_guard.h"

#include "platform/win32/types.h"

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT {
    LONG x;
    LONG y;
};

// What WM_CREATE's lParam points to, for the length of the message.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;

inline constexpr DWORD WS_OVERLAPPED = 0x00000000U;
inline constexpr DWORD WS_SYSMENU = 0x00080000U;
inline constexpr DWORD WS_VISIBLE = 0x10000000U;
inline constexpr DWORD WS_POPUP = 0x80000000U;
inline constexpr DWORD WS_CHILD = 0x40000000U;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000U;

// Accepted and kept; the stand-in sends no WM_PARENTNOTIFY either way.
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004U;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSEHWHEEL = 0x020E;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr WPARAM SIZE_RESTORED = 0;

inline constexpr short WHEEL_DELTA = 120;

inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GWL_STYLE = -16;

inline constexpr WORD IDC_ARROW_ID = 32512;
#define IDC_ARROW MAKEINTRESOURCEW(IDC_ARROW_ID)

inline constexpr DWORD SWP_NOMOVE = 0x0002;
inline constexpr DWORD SWP_NOZORDER = 0x0004;

ATOM RegisterClassW(const WNDCLASSW* wndClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wndClass);

// The calling thread owns the new window. Sizes and positions are clamped as
// MoveWindow clamps them.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Converts its texts from CP_ACP and forwards to CreateWindowExW.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Sends WM_DESTROY, destroys child windows first, then the window itself.
// Fails with ERROR_ACCESS_DENIED on any thread but the window's own, which
// leaves the window as it was.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// SW_HIDE clears WS_VISIBLE, any other command sets it. A window whose
// visibility changes is first sent WM_SHOWWINDOW (wParam TRUE when it is to
// be shown), then, if it turned visible, painted. Returns whether the window
// was visible before.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
BOOL ShowWindow(HWND window, int command);
HWND GetParent(HWND window);
// The thread that created the window (and, when process is not null, the
// process); 0 for a window that does not exist.
DWORD GetWindowThreadProcessId(HWND window, DWORD* process);

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window's procedure on its own thread and returns its result: at
// once when called there, otherwise once that thread takes its messages.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR newValue);
LONG_PTR GetWindowLongPtrW(HWND window, int index);

BOOL GetClientRect(HWND window, RECT* rect);
// Resizes the client area (and so the pixel surface), then sends WM_SIZE and,
// with repaint, repaints as InvalidateRect does. Sizes are clamped to
// 0..32767 and positions to -32768..32767, as Win32 clamps them.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// On the window's thread: sends WM_ERASEBKGND (when erase is set) and
// WM_PAINT at once. From another thread it returns at once and the owner
// gets WM_PAINT from its queue (message.h).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Sends a WM_PAINT still pending from another thread's InvalidateRect.
BOOL UpdateWindow(HWND window);

// A null name gives the handle of the executable; any other name the handle
// of a loaded shared object of that name.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName);
