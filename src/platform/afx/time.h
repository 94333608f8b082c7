// CTime: a point in time in whole seconds since 1 January 1970 (64-bit).
// A value type; Format reads the process's time zone (TZ) and may be called
// from any thread.
#pragma once
#include "platform/seam_guard.h"

#include <cstdint>

#include "platform/afx/string.h"
#include "platform/win32/win32.h"

// <windows.h> defines GetCurrentTime() as GetTickCount(); the framework's
// time class has a member of that name, so the macro goes, as the
// framework's own headers do.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

class CTime {
  public:
    CTime() = default;
    explicit CTime(std::int64_t seconds) : time_(seconds) {}

    static CTime GetCurrentTime();
    std::int64_t GetTime() const { return time_; }

    // Converts to local time and formats with wcsftime's conventions. A time
    // that cannot be converted throws a CException (by pointer).
    CString Format(const wchar_t* format) const;

  private:
    std::int64_t time_ = 0;
};
