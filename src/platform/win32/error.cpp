/*
 * Keeps one last-error value per thread and translates POSIX errno numbers into Win32 error codes.
 * The translation only returns a code; the caller passes it to SetLastError itself, so an errno
 * that is expected and handled leaves no trace.
 */
#include "platform/win32/error.h"

#include <cerrno>

#include "platform/win32/posix_error.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD error) {
    lastError = error;
}

namespace win32_internal {

DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ERROR_DISK_FULL;
        // A non-blocking flock fails with this when another open file holds a conflicting lock,
        // hence a sharing violation. On Linux EAGAIN is the same number and lands here too.
        case EWOULDBLOCK:
            return ERROR_SHARING_VIOLATION;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case ELOOP:  // a link where none may be followed, or a loop of them
            return ERROR_CANT_RESOLVE_FILENAME;
        default:  // EIO and the rest: the device failed
            return ERROR_GEN_FAILURE;
    }
}

}  // namespace win32_internal
