// Included first by every header behind the platform's umbrella headers
// (platform/win32/win32.h, platform/afx/afx.h, platform/scheduler/scheduler.h).
// The system's code is compiled with MEDIACONTROL_SYSTEM_CODE; it may reach
// the platform only through the umbrellas, which is what lets the Windows
// build swap the Win32 stand-in for <windows.h> without touching it.
// No include guard: the check must run at every first inclusion.
#if defined(MEDIACONTROL_SYSTEM_CODE) && !defined(MEDIACONTROL_PLATFORM_SEAM)
#error \
    "the system includes the platform only through platform/win32/win32.h, platform/afx/afx.h or platform/scheduler/scheduler.h"
#endif
