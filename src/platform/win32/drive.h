// The stand-in's own API (not Win32): where drive letters live on this
// machine. "C:\a\b" maps to <root of C>/a/b; every drive's root defaults to
// "/". Tests and the demo point drive C at a folder of their own.
#pragma once
#include "platform/seam_guard.h"

#include <string>

namespace win32_standin {

// Sets the POSIX folder that stands for the root of `drive` ('A' to 'Z',
// either case). An empty root restores the default "/".
void SetDriveRoot(wchar_t drive, const std::string& posixRoot);
std::string GetDriveRoot(wchar_t drive);

// Maps a Windows path (drive-letter or relative; either slash) to a POSIX
// path, UTF-8 encoded. Paths without a drive letter keep their form with
// backslashes turned into slashes.
std::string ToPosixPath(const std::wstring& windowsPath);

}  // namespace win32_standin
