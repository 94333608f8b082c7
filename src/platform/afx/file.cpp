/*
 * Maps the framework's open flags onto CreateFileW and keeps the resulting handle in m_hFile,
 * where null means closed. Open reports failure through its return value and the optional error
 * object, while Seek, Write, Flush and Close throw through ThrowOsError. Both routes translate the
 * Win32 code with CFileException::OsErrorToException. Seek and Write do not check for an open file
 * themselves, so a successful Open has to come first.
 */
#include "platform/afx/file.h"

#include "platform/win32/win32.h"

namespace {

constexpr UINT kAccessMask = 0x0003;
constexpr UINT kShareMask = 0x0070;

// The low two bits are a value, not independent flags: 0, 1 and 2 are valid, and 3 (modeWrite |
// modeReadWrite) is refused.
bool AccessFor(UINT openFlags, DWORD& access) {
    switch (openFlags & kAccessMask) {
        case CFile::modeRead:
            access = GENERIC_READ;
            return true;
        case CFile::modeWrite:
            access = GENERIC_WRITE;
            return true;
        case CFile::modeReadWrite:
            access = GENERIC_READ | GENERIC_WRITE;
            return true;
        default:
            return false;
    }
}

// The share mode is also one value in its field, so shareDenyWrite | shareDenyNone (0x60) matches
// no case and is refused instead of combined.
bool ShareFor(UINT openFlags, DWORD& share) {
    switch (openFlags & kShareMask) {
        case CFile::shareCompat:  // no share flag: exclusive, as on the platform
        case CFile::shareExclusive:
            share = 0;
            return true;
        case CFile::shareDenyWrite:
            share = FILE_SHARE_READ;
            return true;
        case CFile::shareDenyRead:
            share = FILE_SHARE_WRITE;
            return true;
        case CFile::shareDenyNone:
            share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            return true;
        default:
            return false;
    }
}

// modeNoTruncate counts only together with modeCreate. modeCreate alone empties an existing file;
// with modeNoTruncate the contents stay and a missing file is created.
DWORD DispositionFor(UINT openFlags) {
    if ((openFlags & CFile::modeCreate) == 0) {
        return OPEN_EXISTING;
    }
    return (openFlags & CFile::modeNoTruncate) != 0 ? OPEN_ALWAYS : CREATE_ALWAYS;
}

void Fill(CFileException* error, DWORD osError, const wchar_t* fileName) {
    if (error != nullptr) {
        error->m_lOsError = static_cast<LONG>(osError);
        error->m_cause = CFileException::OsErrorToException(error->m_lOsError);
        error->m_strFileName = fileName != nullptr ? fileName : L"";
    }
}

}  // namespace

CFile::~CFile() {
    if (m_hFile != nullptr) {
        const DWORD lastError = GetLastError();
        CloseHandle(m_hFile);
        SetLastError(lastError);
    }
}

BOOL CFile::Open(const wchar_t* fileName, UINT openFlags, CFileException* error) {
    DWORD access = 0;
    DWORD share = 0;
    // An object that already holds a file is refused, as a second handle would overwrite and leak
    // the first.
    if (m_hFile != nullptr || fileName == nullptr || !AccessFor(openFlags, access) ||
        !ShareFor(openFlags, share)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        Fill(error, ERROR_INVALID_PARAMETER, fileName);
        return FALSE;
    }
    const HANDLE handle = CreateFileW(fileName, access, share, nullptr, DispositionFor(openFlags),
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, not null, so that value must never
    // reach m_hFile, where it would count as open.
    if (handle == INVALID_HANDLE_VALUE) {
        Fill(error, GetLastError(), fileName);
        return FALSE;
    }
    m_hFile = handle;
    fileName_ = fileName;
    return TRUE;
}

std::uint64_t CFile::Seek(LONGLONG offset, UINT from) {
    DWORD method = FILE_BEGIN;
    if (from == current) {
        method = FILE_CURRENT;
    } else if (from == end) {
        method = FILE_END;
    } else if (from != begin) {
        ThrowOsError(ERROR_INVALID_PARAMETER);
    }
    // The signed offset is split into two 32-bit halves by way of unsigned arithmetic. An offset
    // of -2 gives high -1 and low -2, which SetFilePointer reads together as the 64-bit distance
    // -2.
    const auto distance = static_cast<std::uint64_t>(offset);
    auto high = static_cast<LONG>(static_cast<std::uint32_t>(distance >> 32));
    const auto low = static_cast<LONG>(static_cast<std::uint32_t>(distance & 0xFFFFFFFFU));
    const DWORD result = SetFilePointer(m_hFile, low, &high, method);
    // 0xFFFFFFFF is also a valid low half of a position, for instance at 4294967295, so only the
    // last error tells it from a failure.
    if (result == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
        ThrowOsError(GetLastError());
    }
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | result;
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0) {
        return;
    }
    DWORD written = 0;
    if (WriteFile(m_hFile, buffer, count, &written, nullptr) == FALSE) {
        ThrowOsError(GetLastError());
    }
    // WriteFile can succeed with fewer bytes than asked; that is reported as a full disk. The
    // bytes that did get written stay in the file.
    if (written != count) {
        ThrowOsError(ERROR_DISK_FULL);
    }
}

void CFile::Flush() {
    if (m_hFile == nullptr) {
        return;
    }
    if (FlushFileBuffers(m_hFile) == FALSE) {
        ThrowOsError(GetLastError());
    }
}

void CFile::Close() {
    if (m_hFile == nullptr) {
        return;
    }
    const HANDLE handle = m_hFile;
    // Cleared before the handle is closed, so that if the throw below happens the destructor does
    // not close the same handle again.
    m_hFile = nullptr;
    if (CloseHandle(handle) == FALSE) {
        ThrowOsError(GetLastError());
    }
}

void CFile::ThrowOsError(DWORD osError) const {
    const auto code = static_cast<LONG>(osError);
    // Thrown by pointer, as the framework's exceptions are; the catcher
    // releases it with Delete().
    throw new CFileException(CFileException::OsErrorToException(code), code, fileName_.c_str());
}
