// Win32 file services on POSIX files. Share modes hold between handles of
// this process and of others through a non-blocking flock: writers that do
// not share writing exclude each other, share mode 0 excludes every handle
// that locks, and a handle that is refused fails with
// ERROR_SHARING_VIOLATION. A reader that shares writing (a log viewer) takes
// no lock, so it never keeps a writer out, as on Win32; unlike Win32, a
// handle with share mode 0 does not keep it out either. Drive-letter paths
// map to a settable root (see drive.h). A folder is never created on the
// way. Opening never waits for a peer: a named pipe without its other end
// opens (or fails) at once; reads and writes then block, as on a
// synchronous Win32 handle.
//
// Threads: any thread may call any function; handles are process-wide, and
// a handle closed while another thread still writes through it stays valid
// for that write. Handles are never reused in a run: a stale or made-up
// handle fails with ERROR_INVALID_HANDLE. OPEN_ALWAYS and CREATE_ALWAYS set
// ERROR_ALREADY_EXISTS when the file was there, as on Win32.
//
// FILE_FLAG_OPEN_REPARSE_POINT opens the name itself, never what a link
// there points at. Win32 then opens the link (and reports
// FILE_ATTRIBUTE_REPARSE_POINT for it); the stand-in cannot write to a link,
// so it refuses to open one with ERROR_CANT_RESOLVE_FILENAME (O_NOFOLLOW).
// Either way nothing is written through a link. The stand-in is stricter
// than Win32 about the folders on the way: with the flag, every name below
// the drive's root is opened without following it (openat with O_NOFOLLOW,
// one name at a time), so a link in any folder's place is refused the same
// way and cannot be swapped in during the open. (A Win32 caller checks each
// folder for a reparse point itself.)
//
// FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened, for its attributes
// (GetFileInformationByHandle); a folder handle takes no share lock and
// cannot be written.
#pragma once
#include "platform/seam_guard.h"

#include "platform/win32/types.h"

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPOVERLAPPED = OVERLAPPED*;

inline constexpr DWORD GENERIC_READ = 0x80000000U;
inline constexpr DWORD GENERIC_WRITE = 0x40000000U;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;
inline constexpr DWORD FILE_READ_ATTRIBUTES = 0x80;
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFU;

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               LPOVERLAPPED overlapped);
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD moveMethod);
BOOL FlushFileBuffers(HANDLE handle);
// Moves the end of the file to the current position, cutting or extending it.
BOOL SetEndOfFile(HANDLE handle);
BOOL CloseHandle(HANDLE object);
DWORD GetFileAttributesW(LPCWSTR fileName);

inline constexpr DWORD FILE_TYPE_UNKNOWN = 0;
inline constexpr DWORD FILE_TYPE_DISK = 1;  // a file or a folder
inline constexpr DWORD FILE_TYPE_CHAR = 2;  // a device
inline constexpr DWORD FILE_TYPE_PIPE = 3;  // a named pipe or a socket
DWORD GetFileType(HANDLE handle);

// Removes a file; a folder is refused with ERROR_ACCESS_DENIED.
BOOL DeleteFileW(LPCWSTR fileName);
BOOL DeleteFileA(LPCSTR fileName);

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// Renames a file in one step. An existing file at the new name is replaced
// only with MOVEFILE_REPLACE_EXISTING (else ERROR_ALREADY_EXISTS); a folder
// there is never replaced (ERROR_ACCESS_DENIED).
BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFU;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;
// What the handle refers to: its attributes, size, link count, identity
// (device and inode stand for the volume serial number and the file index)
// and the time of its last change (ftLastWriteTime, in 100 ns units since
// 1601 as on Win32; the other two times are left at zero).
BOOL GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information);
