// CFile: a file on the Win32 file functions. Failures throw a
// CFileException by pointer; the destructor closes a file left open and
// keeps the caller's last error. One CFile is used by one thread at a time;
// it owns its handle.
#pragma once
#include "platform/seam_guard.h"

#include <cstdint>
#include <string>

#include "platform/afx/exception.h"
#include "platform/win32/win32.h"

class CFile {
  public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoTruncate = 0x2000,
        modeCreate = 0x1000,
    };
    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Returns FALSE and fills `error` (when given) on failure; throws nothing.
    // Without a share flag (shareCompat) the file is opened for exclusive
    // access, as on the platform.
    virtual BOOL Open(const wchar_t* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual std::uint64_t Seek(LONGLONG offset, UINT from);
    virtual void Write(const void* buffer, UINT count);
    virtual void Flush();
    virtual void Close();

    HANDLE m_hFile = nullptr;

  private:
    void ThrowOsError(DWORD osError) const;
    std::wstring fileName_;
};
