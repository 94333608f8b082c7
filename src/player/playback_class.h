// The window class "PlaybackClass" that every player window of the process
// belongs to, its window procedure, and the process-wide wheel-zoom flag.
//
// Threads: Initialize, UnregisterPlaybackClass and WndProc run on the
// user-interface thread of the control concerned; isRedrawBg is set there
// and cleared on timer pool threads.
#pragma once

#include <atomic>

#include "platform/win32/win32.h"

namespace TarvelMediaControl {

inline constexpr const wchar_t* kPlaybackClassName = L"PlaybackClass";
inline constexpr const char* kPlaybackClassNameA = "PlaybackClass";
inline constexpr COLORREF kPlaybackBackground = RGB(41, 41, 41);

// True while a mouse-wheel zoom on any control is in progress: every window
// of the class then skips background erasing and size handling, so the
// zoomed video does not flicker. Shared by all controls of the process.
extern std::atomic<bool> isRedrawBg;

// Registers the class under the executable's module handle. Once per
// process: while the class exists a further call fails quietly (and frees
// the brush it made), and the existing class stays in use. Returns 0.
LONG Initialize();

// Unregisters the class; fails quietly while a window of the class exists.
// On success the class's brush, which nothing uses any more, is deleted.
void UnregisterPlaybackClass();

// The class's window procedure.
LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace TarvelMediaControl
