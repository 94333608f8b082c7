// The framework's exceptions: messages into fixed buffers, causes from Win32
// codes, and release by Delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/exception.h"
#include "platform/win32/win32.h"

namespace {

// Reads the text up to its terminator, which GetErrorMessage must place within `size`. The '#'
// fill keeps an untouched buffer from passing for an empty message.
std::wstring MessageOf(const CException& e, UINT size = 255) {
    std::vector<wchar_t> buffer(size + 1, L'#');
    e.GetErrorMessage(buffer.data(), size);
    return buffer.data();
}

TEST(AfxException, GetErrorMessageTruncatesAndTerminates) {
    CException* e = new CSimpleException(L"0123456789");
    wchar_t buffer[6] = {L'#', L'#', L'#', L'#', L'#', L'#'};
    // Starts at a value other than zero, so the zero checked below must have been written by the
    // call.
    UINT help = 99;
    // A size of 5 counts the terminator: four characters fit, and the sixth element stays as a
    // guard.
    EXPECT_EQ(e->GetErrorMessage(buffer, 5, &help), TRUE);
    EXPECT_EQ(std::wstring(buffer), L"0123");
    EXPECT_EQ(buffer[5], L'#');  // nothing past the given size
    EXPECT_EQ(help, 0U);
    // With size 0 there is no room even for the terminator, so the call reports failure.
    EXPECT_EQ(e->GetErrorMessage(buffer, 0), FALSE);
    e->Delete();
}

TEST(AfxException, AnExceptionWithoutMessageSaysSo) {
    CException* e = new CSimpleException(L"");
    wchar_t buffer[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(e->GetErrorMessage(buffer, 4), FALSE);
    // The buffer is terminated despite the FALSE, so a caller who ignores the result reads an
    // empty string.
    EXPECT_EQ(buffer[0], L'\0');
    e->Delete();
}

TEST(AfxException, FileExceptionMessageNamesCauseAndFile) {
    CFileException* e =
        new CFileException(CFileException::sharingViolation, 32, L"C:\\Temp\\x.log");
    const std::wstring text = MessageOf(*e);
    EXPECT_NE(text.find(L"sharing violation"), std::wstring::npos)
        << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"C:\\Temp\\x.log"), std::wstring::npos);
    e->Delete();

    // This one lives on the stack and ends with its scope, so it gets no Delete, unlike those made
    // with new.
    CFileException unnamed(CFileException::diskFull);
    EXPECT_NE(MessageOf(unnamed).find(L"disk is full"), std::wstring::npos);
    // Without a file name the text carries a placeholder in its place.
    EXPECT_NE(MessageOf(unnamed).find(L"unnamed file"), std::wstring::npos);
    EXPECT_NE(MessageOf(unnamed), MessageOf(CFileException(CFileException::fileNotFound)));
}

TEST(AfxException, MemoryExceptionHasAMessage) {
    CException* e = new CMemoryException();
    EXPECT_FALSE(MessageOf(*e).empty());
    e->Delete();
}

TEST(AfxException, OsErrorsMapToCauses) {
    // Each Win32 code goes with the cause expected for it. The last row is a code without a cause
    // of its own, which comes back as genericException.
    const std::vector<std::pair<DWORD, int>> rows = {
        {ERROR_SUCCESS, CFileException::none},
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_INVALID_HANDLE, CFileException::invalidFile},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_INVALID_PARAMETER, CFileException::genericException},
    };
    for (const auto& [osError, cause] : rows) {
        SCOPED_TRACE("os error " + std::to_string(osError));
        EXPECT_EQ(CFileException::OsErrorToException(static_cast<LONG>(osError)), cause);
    }
}

}  // namespace
