// Internal to the Win32 stand-in: the one translation of POSIX errno values
// into Win32 error codes.
#pragma once
#include "platform/seam_guard.h"

#include "platform/win32/types.h"

namespace win32_internal {

// ENOENT becomes ERROR_FILE_NOT_FOUND here; callers that know the folder is
// missing report ERROR_PATH_NOT_FOUND themselves.
DWORD Win32ErrorFromErrno(int error);

}  // namespace win32_internal
