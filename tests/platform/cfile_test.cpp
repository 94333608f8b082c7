// CFile on the Win32 file functions: the flags the log uses open one
// exclusive handle, failures come back as FALSE or as CFileException*.
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/file.h"
#include "platform/win32/win32.h"
#include "support/drive_c.h"
#include "support/log_reader.h"

namespace {

using test_support::ScopedDriveC;

// Creates the file if it is missing and keeps what it holds. The flags do not move the position,
// so appending also takes a Seek to the end before the first Write.
constexpr UINT kAppend = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite;

std::string Text(const std::filesystem::path& file) {
    // Read as raw bytes, so line endings are compared as they are on disk.
    const std::vector<unsigned char> bytes = test_support::ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

// Runs `body`, which must throw a CFileException*, and hands back its cause
// and OS error; the exception is released here.
template <typename Body>
std::pair<int, LONG> CaughtFileError(Body body) {
    try {
        body();
    } catch (CFileException* e) {
        // Copied before Delete, after which the exception must not be touched. Exceptions of other
        // types are not caught here and fail the test by themselves.
        const std::pair<int, LONG> result{e->m_cause, e->m_lOsError};
        e->Delete();
        return result;
    }
    ADD_FAILURE() << "no CFileException was thrown";
    // Equals none of the pairs the tests expect, so the caller's comparison fails too.
    return {-1, -1};
}

class CFileTest : public ::testing::Test {
  protected:
    // These tests work in the root of the drive and need no log folder.
    ScopedDriveC drive_{ScopedDriveC::LogFolder::Omit};
    // The host's path for a file that CFile opens by its drive name: Posix("a.log") is C:\a.log.
    std::filesystem::path Posix(const std::string& name) const { return drive_.Root() / name; }
};

TEST_F(CFileTest, TheLogsFlagsAppendThroughOneExclusiveHandle) {
    EXPECT_EQ(kAppend, 0x3001U);
    std::ofstream(Posix("a.log")) << "old";
    CFile file;
    ASSERT_EQ(file.Open(L"C:\\a.log", kAppend), TRUE);
    // No share flag: nobody else gets in, not even this process (on the
    // stand-in a reader that shares writing does, see win32/file.h).
    std::vector<DWORD> readerShares = {FILE_SHARE_READ};
#if defined(_WIN32)
    readerShares.push_back(FILE_SHARE_READ | FILE_SHARE_WRITE);
#endif
    for (const DWORD share : readerShares) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(
            CreateFileW(L"C:\\a.log", GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    EXPECT_EQ(file.Seek(0, CFile::end), 3U);
    file.Write("+new", 4);
    file.Flush();
    file.Close();
    EXPECT_EQ(file.m_hFile, nullptr);
    EXPECT_EQ(Text(Posix("a.log")), "old+new");
}

TEST_F(CFileTest, ModeCreateWithoutNoTruncateEmptiesTheFile) {
    std::ofstream(Posix("t.log")) << "old";
    CFile file;
    // The same flags as kAppend except modeNoTruncate, which alone decides whether "old" survives.
    ASSERT_EQ(file.Open(L"C:\\t.log", CFile::modeCreate | CFile::modeWrite), TRUE);
    file.Close();
    EXPECT_EQ(Text(Posix("t.log")), "");
}

TEST_F(CFileTest, OpenFailureReturnsFalseAndFillsTheException) {
    CFile holder;
    // Stays open to the end of the test, so every attempt on held.log in the loop meets its lock.
    ASSERT_EQ(holder.Open(L"C:\\held.log", kAppend), TRUE);
    struct Row {
        const wchar_t* name;
        int cause;
        DWORD osError;
    };
    const std::vector<Row> rows = {
        {L"C:\\held.log", CFileException::sharingViolation, ERROR_SHARING_VIOLATION},
        {L"C:\\no\\such\\folder.log", CFileException::badPath, ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + std::wcslen(row.name)));
        CFile file;
        CFileException error;
        // Open reports failure through its result and the object passed in; it does not throw,
        // unlike Write and Seek.
        EXPECT_EQ(file.Open(row.name, kAppend, &error), FALSE);
        EXPECT_EQ(file.m_hFile, nullptr);
        EXPECT_EQ(error.m_cause, row.cause);
        EXPECT_EQ(error.m_lOsError, static_cast<LONG>(row.osError));
        EXPECT_EQ(error.m_strFileName, row.name);
        CFile quiet;  // without an exception object it only says FALSE
        EXPECT_EQ(quiet.Open(row.name, kAppend), FALSE);
    }
    // modeCreate makes a missing file but no missing folders.
    EXPECT_FALSE(std::filesystem::exists(Posix("no")));
}

TEST_F(CFileTest, OperationsOnAFileThatIsNotOpenThrowInvalidFile) {
    CFile file;
    const std::pair<int, LONG> invalid{CFileException::invalidFile,
                                       static_cast<LONG>(ERROR_INVALID_HANDLE)};
    // Write and Seek need a handle and throw without one, whereas Flush and Close accept a file
    // that was never opened, so cleanup code may call them in either state.
    EXPECT_EQ(CaughtFileError([&] { file.Write("x", 1); }), invalid);
    EXPECT_EQ(CaughtFileError([&] { file.Seek(0, CFile::end); }), invalid);
    file.Flush();  // nothing to flush: no throw
    file.Close();  // nothing to close: no throw
}

TEST_F(CFileTest, SeekBeforeTheStartThrowsBadSeek) {
    CFile file;
    ASSERT_EQ(file.Open(L"C:\\s.log", kAppend), TRUE);
    EXPECT_EQ(
        CaughtFileError([&] { file.Seek(-1, CFile::begin); }),
        (std::pair<int, LONG>{CFileException::badSeek, static_cast<LONG>(ERROR_NEGATIVE_SEEK)}));
}

TEST_F(CFileTest, WriteOnAReadOnlyFileThrowsAccessDenied) {
    // modeRead without modeCreate does not make the file, so it has to exist beforehand.
    std::ofstream(Posix("r.log")) << "x";
    CFile file;
    ASSERT_EQ(file.Open(L"C:\\r.log", CFile::modeRead), TRUE);
    // The open succeeds; the missing write access shows only at the first Write.
    EXPECT_EQ(CaughtFileError([&] { file.Write("y", 1); }),
              (std::pair<int, LONG>{CFileException::accessDenied,
                                    static_cast<LONG>(ERROR_ACCESS_DENIED)}));
}

TEST_F(CFileTest, DestructorClosesAFileLeftOpenAndKeepsTheLastError) {
    {
        CFile file;
        ASSERT_EQ(file.Open(L"C:\\d.log", kAppend), TRUE);
        // A marker set after Open, so that a change made by the destructor's close at the end of
        // this block would show.
        SetLastError(1234);
    }
    // Must be read before the next open, which may set the error itself.
    EXPECT_EQ(GetLastError(), 1234U);
    CFile again;
    EXPECT_EQ(again.Open(L"C:\\d.log", kAppend), TRUE);  // the lock went with the handle
}

}  // namespace
