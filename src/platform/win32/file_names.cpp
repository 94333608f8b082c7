// The Win32 file functions that take names rather than handles.
#include "platform/win32/file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/ansi_text.h"
#include "platform/win32/drive.h"
#include "platform/win32/error.h"
#include "platform/win32/file_open.h"
#include "platform/win32/posix_error.h"

namespace {

// Uses lstat, so a link that points at a folder does not count as one. A path that cannot be
// examined also gives false, which leaves the error to the caller's next call.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR fileName) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    const std::string path = win32_standin::ToPosixPath(fileName);
    struct stat info {};
    // stat follows links: a link to a folder reports as a folder, and a dangling link fails as
    // missing.
    if (::stat(path.c_str(), &info) != 0) {
        SetLastError(win32_internal::ErrorForPath(errno, path));
        return INVALID_FILE_ATTRIBUTES;
    }
    // Anything that is not a folder, devices and pipes included, reports as FILE_ATTRIBUTE_NORMAL.
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

BOOL DeleteFileW(LPCWSTR fileName) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = win32_standin::ToPosixPath(fileName);
    // unlink removes the name itself, so deleting a link leaves its target alone.
    if (::unlink(path.c_str()) != 0) {
        // Linux answers EISDIR for a folder; Win32 denies access.
        SetLastError(win32_internal::ErrorForPath(errno, path));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The temporary wide string lives until the call returns, so the pointer stays valid
    // throughout.
    return DeleteFileW(WideFromAnsi(fileName).c_str());
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
    // Any other flag bit is refused: 0x1 passes, 0x3 leaves 0x2 and fails.
    if (existingFileName == nullptr || newFileName == nullptr ||
        (flags & ~MOVEFILE_REPLACE_EXISTING) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string from = win32_standin::ToPosixPath(existingFileName);
    const std::string to = win32_standin::ToPosixPath(newFileName);
    // Checked before the rename, since rename may put a folder in place of an empty one.
    if (IsFolder(to)) {
        SetLastError(ERROR_ACCESS_DENIED);  // a folder is never replaced by a file
        return FALSE;
    }
    // With RENAME_NOREPLACE the kernel tests for an existing name and renames in one step, so no
    // file can appear in between.
    const unsigned int replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0 ? 0 : RENAME_NOREPLACE;
    // A rename never copies, so moving to another filesystem fails.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), replace) != 0) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS
                                     : win32_internal::ErrorForPath(errno, to));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
    // Checked here because the conversion below runs before MoveFileExW can test its arguments.
    if (existingFileName == nullptr || newFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return MoveFileExW(WideFromAnsi(existingFileName).c_str(), WideFromAnsi(newFileName).c_str(),
                       flags);
}
