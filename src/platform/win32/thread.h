// Thread and process identifiers, as Win32 numbers them: the system's own
// (the kernel's thread id and the process id), stable for the thread's life.
#pragma once
#include "platform/seam_guard.h"

#include "platform/win32/types.h"

// Any thread.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
