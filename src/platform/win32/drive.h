// The stand-in's own API (not Win32): where drive letters live on this
// machine. "C:\a\b" maps to <root of C>/a/b. A drive's root is, first, the
// one SetDriveRoot gave; else the folder named by the environment variable
// WIN32_STANDIN_DRIVE_<letter> (WIN32_STANDIN_DRIVE_C for drive C, as a Wine
// prefix's drive_c), for hosts that cannot call this API (a .NET host);
// else "/". Tests and the demo point drive C at a folder of their own.
//
// Threads: any. The variable is read at each lookup; set it before the
// process starts (or before any thread maps a path), as setenv is not safe
// against threads reading the environment.
#pragma once
#include "platform/seam_guard.h"

#include <string>

namespace win32_standin {

// Sets the POSIX folder that stands for the root of `drive` ('A' to 'Z',
// either case). An empty root restores the default (the environment
// variable's folder, or "/").
void SetDriveRoot(wchar_t drive, const std::string& posixRoot);
std::string GetDriveRoot(wchar_t drive);

// Maps a Windows path (drive-letter or relative; either slash) to a POSIX
// path, UTF-8 encoded. Paths without a drive letter keep their form with
// backslashes turned into slashes.
std::string ToPosixPath(const std::wstring& windowsPath);

// The same mapping in two parts: the folder the path starts from (its
// drive's root; "/" for an absolute path without a drive letter, "." for a
// relative one) and the rest below it, with slashes and without leading
// ones (possibly empty). The start is the platform's own and trusted; the
// rest is what a caller that follows no link walks one name at a time.
struct PosixPathParts {
    std::string start;
    std::string rest;
};
PosixPathParts SplitPosixPath(const std::wstring& windowsPath);

}  // namespace win32_standin
