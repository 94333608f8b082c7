#include "platform/win32/thread.h"

#include <sys/types.h>
#include <unistd.h>

DWORD GetCurrentThreadId() {
    // Asked on every message call: the system call is made once a thread.
    thread_local const DWORD id = static_cast<DWORD>(gettid());
    return id;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}
