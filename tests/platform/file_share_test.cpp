// Win32's share rules and the file calls the video library's snapshots and
// the log rely on, checked against the stand-in here and against Wine's
// Win32 in the Windows build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "support/drive_c.h"
#include "support/log_reader.h"

namespace {

using test_support::ScopedDriveC;

// Each test reaches one log folder by two routes: InFolder builds the Windows name that goes to
// the call under test, and the fixture's Posix builds the host path used to set files up and to
// check what is left. Both must lead to the same folder, which the tests leave to the drive_
// member. Where an error is expected, SetLastError(0xdeadbeef) comes first, so a code left by an
// earlier call cannot pass for the right one. Handles are plain values that no object owns, so
// each test closes what it opened.
constexpr DWORD kShareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::wstring InFolder(const std::wstring& name) {
    return L"C:\\Temp\\Logs\\Nuvalo\\" + name;
}

// A failed open gives INVALID_HANDLE_VALUE, not null, so callers compare with that. Only the
// folder test passes its own flags.
HANDLE Open(const std::wstring& name, DWORD access, DWORD share, DWORD disposition,
            DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileW(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// The iterator pair copies all the bytes, zero bytes included, so a comparison sees the whole file
// and not just the part before a terminator.
std::string Text(const std::filesystem::path& file) {
    const std::vector<unsigned char> bytes = test_support::ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

class FileShareTest : public ::testing::Test {
  protected:
    std::filesystem::path Posix(const std::string& name) const {
        return drive_.LogFolderPath() / name;
    }
    // GoogleTest builds a new fixture for each test, so this is set up before the body runs and
    // torn down after it.
    ScopedDriveC drive_;
};

// What the log needs: its writer (sharing reading only) keeps other writers
// and readers that refuse writers out, and lets a viewer that shares
// writing in, whichever opens first.
TEST_F(FileShareTest, WritersExcludeEachOtherWhileAViewerThatSharesWritingComesAndGoes) {
    struct Handle {
        DWORD access;
        DWORD share;
    };
    // Two handles fit together only if each one's access is covered by the other's share mode.
    // Viewer and log writer pass in either order: writing is within kShareBoth, and reading is
    // within FILE_SHARE_READ. A strict reader shares only reading, which does not cover the log's
    // writing, so that pair fails in both orders.
    const Handle logWriter{GENERIC_WRITE, FILE_SHARE_READ};
    const Handle viewer{GENERIC_READ, kShareBoth};
    const Handle strictReader{GENERIC_READ, FILE_SHARE_READ};
    const Handle exclusiveWriter{GENERIC_WRITE, 0};
    struct Row {
        const char* name;
        Handle first;
        Handle second;
        bool secondOpens;
    };
    const std::vector<Row> rows = {
        {"viewer while the log writes", logWriter, viewer, true},
        {"log writer while a viewer reads", viewer, logWriter, true},
        {"second log writer", logWriter, logWriter, false},
        {"strict reader while the log writes", logWriter, strictReader, false},
        {"log writer while a strict reader reads", strictReader, logWriter, false},
        {"strict reader beside a strict reader", strictReader, strictReader, true},
        {"log writer while an exclusive writer writes", exclusiveWriter, logWriter, false},
        {"strict reader while an exclusive writer writes", exclusiveWriter, strictReader, false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // A file of its own for each row (share0.log, share1.log and so on) keeps one row's
        // handles from deciding the next row's result.
        const std::wstring name = InFolder(L"share" + std::to_wstring(i) + L".log");
        // The file does not exist yet, so the first open has to create it, even in the rows where
        // a reader comes first.
        const HANDLE first = Open(name, row.first.access, row.first.share, OPEN_ALWAYS);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        SetLastError(0xdeadbeef);
        const HANDLE second = Open(name, row.second.access, row.second.share, OPEN_EXISTING);
        if (row.secondOpens) {
            EXPECT_NE(second, INVALID_HANDLE_VALUE) << "error " << GetLastError();
        } else {
            EXPECT_EQ(second, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        }
        // This also closes a second handle that should have been refused, so a failing row leaves
        // nothing open.
        if (second != INVALID_HANDLE_VALUE) {
            CloseHandle(second);
        }
        CloseHandle(first);
    }
}

// The two refused moves run first because the last one uses up new.jpg.
TEST_F(FileShareTest, MoveFileExReplacesAFileOnlyWhenAskedAndNeverAFolder) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the move.
    std::ofstream(Posix("new.jpg")) << "new";
    std::ofstream(Posix("old.jpg")) << "old";
    std::filesystem::create_directory(Posix("folder.jpg"));

    SetLastError(0xdeadbeef);
    EXPECT_EQ(MoveFileExW(InFolder(L"new.jpg").c_str(), InFolder(L"old.jpg").c_str(), 0), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(Text(Posix("old.jpg")), "old");

    SetLastError(0xdeadbeef);
    // MOVEFILE_REPLACE_EXISTING covers files only: a folder in the target's place still refuses
    // the move and stays.
    EXPECT_EQ(MoveFileExW(InFolder(L"new.jpg").c_str(), InFolder(L"folder.jpg").c_str(),
                          MOVEFILE_REPLACE_EXISTING),
              FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::is_directory(Posix("folder.jpg")));

    EXPECT_EQ(MoveFileExW(InFolder(L"new.jpg").c_str(), InFolder(L"old.jpg").c_str(),
                          MOVEFILE_REPLACE_EXISTING),
              TRUE);
    EXPECT_EQ(Text(Posix("old.jpg")), "new");
    EXPECT_FALSE(std::filesystem::exists(Posix("new.jpg")));
}

TEST_F(FileShareTest, DeleteFileRemovesFilesAndRefusesFolders) {
    std::ofstream(Posix("gone.txt")) << "x";
    std::filesystem::create_directory(Posix("stays"));
    EXPECT_EQ(DeleteFileW(InFolder(L"gone.txt").c_str()), TRUE);
    EXPECT_FALSE(std::filesystem::exists(Posix("gone.txt")));

    SetLastError(0xdeadbeef);
    EXPECT_EQ(DeleteFileW(InFolder(L"stays").c_str()), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::is_directory(Posix("stays")));

    SetLastError(0xdeadbeef);
    EXPECT_EQ(DeleteFileW(InFolder(L"never.txt").c_str()), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileShareTest, FoldersOpenOnlyWithBackupSemanticsAndTellWhatTheyAre) {
    const std::wstring folder = L"C:\\Temp\\Logs\\Nuvalo";
    SetLastError(0xdeadbeef);
    EXPECT_EQ(Open(folder, GENERIC_READ, kShareBoth, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // FILE_READ_ATTRIBUTES is enough to query a handle; no read access to the folder is needed.
    const HANDLE handle = Open(folder, FILE_READ_ATTRIBUTES, kShareBoth, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_EQ(GetFileInformationByHandle(handle, &information), TRUE);
    // Single bits are tested instead of the whole value, since a folder on Windows may carry
    // further attributes.
    EXPECT_NE(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0U);
    EXPECT_EQ(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0U);
    EXPECT_EQ(GetFileType(handle), static_cast<DWORD>(FILE_TYPE_DISK));
    CloseHandle(handle);
}

TEST_F(FileShareTest, GetFileTypeTellsFilesFromDevices) {
    const HANDLE file = Open(InFolder(L"plain.bin"), GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_DISK));
    CloseHandle(file);
#if defined(_WIN32)
    const wchar_t* device = L"NUL";
#else
    const wchar_t* device = L"/dev/null";
#endif
    // The device name has no drive letter, so it is not looked for under the test's drive C.
    const HANDLE null = Open(device, GENERIC_READ, kShareBoth, OPEN_EXISTING);
    ASSERT_NE(null, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(null), static_cast<DWORD>(FILE_TYPE_CHAR));
    CloseHandle(null);
}

}  // namespace
