// Code-page conversions. CP_ACP is UTF-8 here, as on a Windows system set to
// code page 65001; invalid input bytes decode to U+FFFD. Wide text is
// wchar_t, whatever its width on the build machine.
#pragma once
#include "platform/seam_guard.h"

#include "platform/win32/types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

// Win32 contract: cbMultiByte -1 means NUL-terminated (the NUL is converted
// and counted); an output size of 0 returns the size needed; a buffer that
// is too small fails with ERROR_INSUFFICIENT_BUFFER and returns 0. With
// MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS, invalid input fails with
// ERROR_NO_UNICODE_TRANSLATION instead of becoming U+FFFD. Only CP_ACP and
// CP_UTF8 are known; CP_UTF8 refuses a default character, and for CP_ACP
// usedDefaultChar (when given) tells whether anything was replaced.
// Flags a code page does not know fail with ERROR_INVALID_FLAGS.
// Any thread; the functions keep no state.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte,
                        LPWSTR wideChar, int cchWideChar);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar,
                        LPSTR multiByte, int cbMultiByte, LPCSTR defaultChar,
                        BOOL* usedDefaultChar);
// The ANSI code page CP_ACP stands for: UTF-8 here.
UINT GetACP();
