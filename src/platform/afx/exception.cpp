/*
 * Turns failures into text a caller can show. An exception supplies its wording through the
 * virtual Message(), and GetErrorMessage copies that into the caller's buffer, so a new exception
 * type needs only its own Message(). File errors pass through two tables: OsErrorToException
 * reduces a Win32 code to a cause, and CFileException::Message picks a phrase for that cause and
 * appends the file name.
 */
#include "platform/afx/exception.h"

#include <algorithm>
#include <cwchar>

#include "platform/win32/win32.h"

BOOL CException::GetErrorMessage(wchar_t* error, UINT maxError, UINT* helpContext) const {
    if (helpContext != nullptr) {
        *helpContext = 0;
    }
    // With no room even for the terminator nothing is written, but the help context above has
    // already been zeroed.
    if (error == nullptr || maxError == 0) {
        return FALSE;
    }
    const std::wstring message = Message();
    // One place is kept for the terminator: with maxError 5, "Out of memory." is cut to the four
    // characters "Out " and the NUL. A cut text still returns TRUE, since the result depends on
    // the full message.
    const std::size_t count = std::min<std::size_t>(message.size(), maxError - 1);
    std::wmemcpy(error, message.data(), count);
    error[count] = L'\0';
    return message.empty() ? FALSE : TRUE;
}

// The framework's exceptions are thrown as `new`-allocated objects and the
// catcher frees them; this is that free.
void CException::Delete() {
    // The object must come from `new`, and the pointer is dead afterwards. The virtual destructor
    // lets a call through CException* free the strings of a derived type too.
    delete this;
}

// The empty text is what makes GetErrorMessage return FALSE for a type that does not override
// this.
std::wstring CException::Message() const {
    return {};
}

std::wstring CMemoryException::Message() const {
    return L"Out of memory.";
}

// A null name is stored as an empty one, since building a std::wstring from a null pointer is
// undefined; Message() then says "an unnamed file".
CFileException::CFileException(int cause, LONG osError, const wchar_t* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName != nullptr ? fileName : L"") {}

// Several codes share a cause, so the mapping cannot be reversed; m_lOsError keeps the exact code.
// The constructor's default of -1 becomes 0xFFFFFFFF here, matches no case and gives
// genericException.
int CFileException::OsErrorToException(LONG osError) {
    switch (static_cast<DWORD>(osError)) {
        case ERROR_SUCCESS:
            return none;
        case ERROR_FILE_NOT_FOUND:
            return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return badPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return accessDenied;
        case ERROR_INVALID_HANDLE:
            return invalidFile;
        case ERROR_NEGATIVE_SEEK:
            return badSeek;
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
            return hardIO;
        case ERROR_SHARING_VIOLATION:
            return sharingViolation;
        case ERROR_LOCK_VIOLATION:
            return lockViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return diskFull;
        case ERROR_HANDLE_EOF:
            return endOfFile;
        default:
            return genericException;
    }
}

std::wstring CFileException::Message() const {
    // This phrase stays for genericException and for a cause outside the enum.
    const wchar_t* what = L"An unexpected error occurred while accessing";
    switch (m_cause) {
        case none:
            what = L"No error occurred while accessing";
            break;
        case fileNotFound:
            what = L"File not found:";
            break;
        case badPath:
            what = L"Part or all of the path is invalid:";
            break;
        case tooManyOpenFiles:
            what = L"Too many open files, cannot open";
            break;
        case accessDenied:
            what = L"Access denied to";
            break;
        case invalidFile:
            what = L"An invalid file handle was used with";
            break;
        case removeCurrentDir:
            what = L"The current folder cannot be removed:";
            break;
        case directoryFull:
            what = L"No more folder entries for";
            break;
        case badSeek:
            what = L"Cannot seek in";
            break;
        case hardIO:
            what = L"A hardware error occurred while accessing";
            break;
        case sharingViolation:
            what = L"A sharing violation occurred while accessing";
            break;
        case lockViolation:
            what = L"A locked region was accessed in";
            break;
        case diskFull:
            what = L"The disk is full while accessing";
            break;
        case endOfFile:
            what = L"An attempt was made to access beyond the end of";
            break;
        default:
            break;
    }
    // For example, diskFull with the name "a.log" reads "The disk is full while accessing a.log."
    const std::wstring file = m_strFileName.empty() ? L"an unnamed file" : m_strFileName;
    return std::wstring(what) + L" " + file + L".";
}
