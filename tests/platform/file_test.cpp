// The Win32 file functions on POSIX files, checked the way Win32's own
// conformance tests check them: SetLastError(0xdeadbeef) first, so that a
// reported error is proven to come from the call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hostkit/portable_runtime.h"
#include "platform/win32/drive.h"
#include "platform/win32/win32.h"
#include "support/drive_c.h"
#include "support/log_reader.h"

namespace {

using test_support::ReadBytes;
using test_support::ScopedDriveC;

std::string Text(const std::filesystem::path& file) {
    const std::vector<unsigned char> bytes = ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

// The attributes are fixed to FILE_ATTRIBUTE_NORMAL; tests that need the reparse-point or backup
// flags call CreateFileW themselves.
HANDLE Open(const wchar_t* name, DWORD access, DWORD share, DWORD disposition) {
    return CreateFileW(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Writes at the handle's current position, so a caller that wants to append has to seek first. A
// failed ASSERT here ends only this helper: the test that called it runs on with the failure
// recorded.
void Put(HANDLE file, const std::string& text) {
    DWORD written = 0;
    ASSERT_EQ(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr),
              TRUE);
    ASSERT_EQ(written, text.size());
}

// Walks through the order in which a root is chosen: one given by SetDriveRoot, then the
// environment variable, then "/".
TEST(DriveMapping, EnvironmentNamesTheRootUnlessSetDriveRootGaveOne) {
    // The root in effect is kept so that the last line can put it back for the tests that follow.
    const std::string before = win32_standin::GetDriveRoot(L'C');
    win32_standin::SetDriveRoot(L'C', "");
    win32_standin::SetDriveRoot(L'D', "");
    // The tests set no thread of their own to mapping paths here.
    ASSERT_TRUE(hostkit::SetEnvironment("WIN32_STANDIN_DRIVE_C", "/srv/from-env//"));
    // Both trailing slashes of the variable are dropped, so joining it with \Temp\a.log gives one
    // slash between the parts. The lower-case letter asks for the same drive as the upper-case
    // one.
    EXPECT_EQ(win32_standin::GetDriveRoot(L'c'), "/srv/from-env");
    EXPECT_EQ(win32_standin::ToPosixPath(L"C:\\Temp\\a.log"), "/srv/from-env/Temp/a.log");
    EXPECT_EQ(win32_standin::ToPosixPath(L"D:\\a"), "/a") << "only drive C's variable is set";

    win32_standin::SetDriveRoot(L'C', "/srv/set");
    EXPECT_EQ(win32_standin::ToPosixPath(L"C:\\a"), "/srv/set/a") << "SetDriveRoot wins";
    // A root of "/" that was set on purpose must differ from no root at all: the variable stays
    // unused, and the join gives "/a", not "//a".
    win32_standin::SetDriveRoot(L'C', "/");
    EXPECT_EQ(win32_standin::ToPosixPath(L"C:\\a"), "/a") << "also when it gives \"/\"";
    win32_standin::SetDriveRoot(L'C', "");
    EXPECT_EQ(win32_standin::GetDriveRoot(L'C'), "/srv/from-env") << "back to the variable";

    ASSERT_EQ(setenv("WIN32_STANDIN_DRIVE_C", "", 1), 0);  // NOLINT(concurrency-mt-unsafe)
    EXPECT_EQ(win32_standin::GetDriveRoot(L'C'), "/") << "an empty variable is no root";
    // With the variable gone as well, only the default "/" is left.
    ASSERT_EQ(unsetenv("WIN32_STANDIN_DRIVE_C"), 0);  // NOLINT(concurrency-mt-unsafe)
    EXPECT_EQ(win32_standin::GetDriveRoot(L'C'), "/");
    win32_standin::SetDriveRoot(L'C', before);
}

// The log folder is omitted, so tests work directly below the drive's root and make the folders
// they need themselves.
class Win32File : public ::testing::Test {
  protected:
    ScopedDriveC drive_{ScopedDriveC::LogFolder::Omit};
    std::filesystem::path Posix(const std::string& name) const { return drive_.Root() / name; }
};

TEST(DriveMapping, MapsDriveLettersOntoTheirRoots) {
    const std::string before = win32_standin::GetDriveRoot(L'C');
    win32_standin::SetDriveRoot(L'C', "/srv/c/");
    struct Row {
        std::wstring windows;
        std::string posix;
    };
    // The root is set as "/srv/c/" but used without its last slash, so C:\Temp gives /srv/c/Temp
    // and a bare C: gives /srv/c. The run of two backslashes after the drive in the third row
    // shrinks to one slash.
    const std::vector<Row> rows = {
        {L"C:\\Temp\\Logs\\a.log", "/srv/c/Temp/Logs/a.log"},
        {L"c:/Temp/a.log", "/srv/c/Temp/a.log"},
        {L"C:\\\\double", "/srv/c/double"},
        {L"C:", "/srv/c"},
        {L"D:\\x\\y", "/x/y"},                         // any other drive: the default root
        {L"relative\\name.txt", "relative/name.txt"},  // no drive: only the slashes change
        {L"C:\\caf\u00e9", "/srv/c/caf\xC3\xA9"},      // UTF-8 on this side
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(win32_standin::ToPosixPath(rows[i].windows), rows[i].posix);
    }
    // The root was set under L'C', is changed under L'c' and is read under L'C' again, which shows
    // that both cases share one entry.
    win32_standin::SetDriveRoot(L'c', "");
    EXPECT_EQ(win32_standin::GetDriveRoot(L'C'), "/");
    EXPECT_EQ(win32_standin::ToPosixPath(L"C:\\a"), "/a");
    win32_standin::SetDriveRoot(L'C', before);
}

// OPEN_ALWAYS succeeds both times, so the last error is the only sign of whether the file is new.
// It has to be set on success too: ERROR_SUCCESS after creating, ERROR_ALREADY_EXISTS after
// finding one.
TEST_F(Win32File, OpenAlwaysCreatesThenKeepsAndReportsAnExistingFile) {
    SetLastError(0xdeadbeef);
    HANDLE file = Open(L"C:\\a.txt", GENERIC_WRITE, 0, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    Put(file, "first");
    EXPECT_EQ(CloseHandle(file), TRUE);

    SetLastError(0xdeadbeef);
    file = Open(L"C:\\a.txt", GENERIC_WRITE, 0, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // A new handle starts at position 0, where "+second" would overwrite "first". Seeking to the
    // end returns 5, the old length, and makes the write an append.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), 5U);
    Put(file, "+second");
    EXPECT_EQ(FlushFileBuffers(file), TRUE);
    EXPECT_EQ(CloseHandle(file), TRUE);
    EXPECT_EQ(Text(Posix("a.txt")), "first+second");
}

TEST_F(Win32File, ShareModeZeroKeepsEveryOtherHandleOutButAReaderThatSharesWriting) {
    const HANDLE held = Open(L"C:\\held.txt", GENERIC_WRITE, 0, OPEN_ALWAYS);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The holder has write access, so a reader that does not share writing conflicts with it,
    // whether it shares nothing or only reading.
    for (const DWORD share : {DWORD{0}, FILE_SHARE_READ}) {
        SCOPED_TRACE("share " + std::to_string(share));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Open(L"C:\\held.txt", GENERIC_READ, share, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    // Win32 keeps it out too; the stand-in's reader that shares writing
    // takes no lock, so that it never keeps the log's writer out.
    const HANDLE viewer =
        Open(L"C:\\held.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_NE(viewer, INVALID_HANDLE_VALUE);
    CloseHandle(viewer);
    ASSERT_EQ(CloseHandle(held), TRUE);
    // OPEN_EXISTING right after the close shows that the claim on the file ends with its handle
    // and that the file itself remains.
    const HANDLE again = Open(L"C:\\held.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

TEST_F(Win32File, SharedHandlesCoexistButKeepAnExclusiveOneOut) {
    const DWORD both = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE first = Open(L"C:\\s.txt", GENERIC_WRITE, both, OPEN_ALWAYS);
    const HANDLE second = Open(L"C:\\s.txt", GENERIC_READ, both, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    SetLastError(0xdeadbeef);
    // Sharing nothing conflicts with both open handles, although each of them shares reading and
    // writing: the newcomer's own share mode counts as well.
    EXPECT_EQ(Open(L"C:\\s.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(first);
    CloseHandle(second);
}

// CREATE_ALWAYS may empty the file only once the share check has passed. Truncating as part of the
// open would destroy the holder's content before the refusal.
TEST_F(Win32File, HeldFileIsNotTruncatedByARefusedCreateAlways) {
    const HANDLE held = Open(L"C:\\keep.txt", GENERIC_WRITE, 0, OPEN_ALWAYS);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Put(held, "content");
    SetLastError(0xdeadbeef);
    EXPECT_EQ(Open(L"C:\\keep.txt", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(Text(Posix("keep.txt")), "content");
    CloseHandle(held);

    const HANDLE recreated = Open(L"C:\\keep.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(recreated, INVALID_HANDLE_VALUE);
    // The code seen before this open was ERROR_SHARING_VIOLATION, so ERROR_ALREADY_EXISTS must be
    // new. As with OPEN_ALWAYS, it comes with a valid handle.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(recreated);
    EXPECT_EQ(Text(Posix("keep.txt")), "");
}

TEST_F(Win32File, OpenFailuresReportTheirWin32Codes) {
    std::ofstream(Posix("exists.txt")) << "x";
    std::filesystem::create_directory(Posix("folder"));
    struct Row {
        const wchar_t* name;
        DWORD access;
        DWORD disposition;
        DWORD error;
    };
    // What is missing decides the code: a missing folder on the way gives ERROR_PATH_NOT_FOUND,
    // and a missing last name in an existing folder gives ERROR_FILE_NOT_FOUND. TRUNCATE_EXISTING
    // needs write access, so asking for it with GENERIC_READ is a bad parameter, and 0 is no
    // disposition, as the values start at CREATE_NEW, which is 1.
    const std::vector<Row> rows = {
        {L"C:\\missing\\deeper\\f.log", GENERIC_WRITE, OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {L"C:\\missing\\f.log", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {L"C:\\absent.txt", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {L"C:\\exists.txt", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
        {L"C:\\folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {L"C:\\folder", GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
        {L"C:\\exists.txt", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
        {L"C:\\exists.txt", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
        {L"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Open(rows[i].name, rows[i].access, 0, rows[i].disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), rows[i].error);
    }
    // Folders are never made on the way.
    EXPECT_FALSE(std::filesystem::exists(Posix("missing")));
}

TEST_F(Win32File, SetFilePointerMovesBy64BitDistancesAndRefusesNegativePositions) {
    const HANDLE file = Open(L"C:\\p.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Leaves the file ten bytes long with the position at 10; the seeks below count from these
    // numbers.
    Put(file, "0123456789");
    // The three origins in turn: 0 + 2 = 2, then 2 + 3 = 5 from the current position, then 10 - 4
    // = 6 from the end.
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2U);
    EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_CURRENT), 5U);
    EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6U);
    char buffer[8] = {};
    DWORD read = 0;
    // Eight bytes are asked for, but only four lie between position 6 and the end. That is a
    // success with a short count, so the string is built from the count and not from the buffer's
    // size.
    ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, &read, nullptr), TRUE);
    EXPECT_EQ(std::string(buffer, read), "6789");

    SetLastError(0xdeadbeef);
    // From the end this would be 10 - 11 = -1, so the seek is refused, and the position stays
    // where the read left it.
    EXPECT_EQ(SetFilePointer(file, -11, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 10U);  // did not move

    LONG high = 1;  // 4 GiB: low part 0, high part 1
    SetLastError(0xdeadbeef);
    // With a pointer for the high part the distance is 64 bits wide: high 1 and low 0 make
    // 4294967296. The new position comes back the same way, its low part as the result (0) and its
    // high part in the variable (1). Going past the end is allowed and does not lengthen the file.
    EXPECT_EQ(SetFilePointer(file, 0, &high, FILE_BEGIN), 0U);
    EXPECT_EQ(high, 1);
    high = 0;
    SetLastError(0xdeadbeef);
    // With a high part of 0 the low part -1 is read as unsigned, giving position 4294967295 and
    // not one step back. Its low part equals INVALID_SET_FILE_POINTER, so only the last error
    // tells this success from a failure.
    EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // 0xFFFFFFFF is a real position here
    CloseHandle(file);
}

TEST_F(Win32File, AccessIsCheckedPerHandle) {
    std::ofstream(Posix("r.txt")) << "x";
    const HANDLE reader = Open(L"C:\\r.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Starts at a value other than 0 so that the check below proves that the failed write reset
    // the count.
    DWORD written = 7;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(WriteFile(reader, "y", 1, &written, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(written, 0U);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(FlushFileBuffers(reader), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    SetLastError(0xdeadbeef);
    // The position is 0, so a call that went through would empty the file; the text check at the
    // end would show it.
    EXPECT_EQ(SetEndOfFile(reader), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(reader);
    EXPECT_EQ(Text(Posix("r.txt")), "x");
}

TEST_F(Win32File, BadAndStaleHandlesFailWithInvalidHandle) {
    const HANDLE file = Open(L"C:\\h.txt", GENERIC_WRITE, 0, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_EQ(CloseHandle(file), TRUE);
    // Three kinds of bad handle: one already closed, null, and the value a failed open returns. No
    // other file is opened after the close, so the stale value cannot have come to mean a new
    // handle.
    const HANDLE bad[] = {file, nullptr, INVALID_HANDLE_VALUE};
    for (const HANDLE handle : bad) {
        SCOPED_TRACE(testing::Message() << "handle " << handle);
        DWORD count = 0;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CloseHandle(handle), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(WriteFile(handle, "x", 1, &count, nullptr), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0xdeadbeef);
        // INVALID_SET_FILE_POINTER can also be a real position, so the error code on the next line
        // is what proves the failure.
        EXPECT_EQ(SetFilePointer(handle, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(FlushFileBuffers(handle), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SetEndOfFile(handle), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        // A valid output structure is passed, so the handle is the only thing wrong with the call.
        BY_HANDLE_FILE_INFORMATION information{};
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetFileInformationByHandle(handle, &information), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

TEST_F(Win32File, SetEndOfFileCutsOrExtendsTheFileAtTheCurrentPosition) {
    const HANDLE file = Open(L"C:\\e.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Put(file, "0123456789");
    // The new end is wherever the position stands: moving to 4 and cutting keeps "0123".
    ASSERT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4U);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetEndOfFile(file), TRUE);
    EXPECT_EQ(Text(Posix("e.bin")), "0123");
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4U);  // the position stays
    // The write lands at position 4, which is now the end, so the file grows to five bytes.
    Put(file, "x");
    EXPECT_EQ(Text(Posix("e.bin")), "0123x");

    // Position 8 is three bytes past the end, so setting the end there extends the file, and the
    // gap reads as zeros.
    ASSERT_EQ(SetFilePointer(file, 8, nullptr, FILE_BEGIN), 8U);
    EXPECT_EQ(SetEndOfFile(file), TRUE);
    // The length 8 is given because a string made from the literal alone would stop at the first
    // zero byte.
    EXPECT_EQ(Text(Posix("e.bin")), std::string("0123x\0\0\0", 8));
    CloseHandle(file);
}

TEST_F(Win32File, GetFileInformationByHandleReportsAttributesSizeAndLinks) {
    const HANDLE file = Open(L"C:\\i.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Put(file, "abc");
    BY_HANDLE_FILE_INFORMATION information{};
    SetLastError(0xdeadbeef);
    ASSERT_EQ(GetFileInformationByHandle(file, &information), TRUE);
    // Compared as a whole value: a plain file reports FILE_ATTRIBUTE_NORMAL and no other bit.
    EXPECT_EQ(information.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(information.nFileSizeHigh, 0U);
    EXPECT_EQ(information.nFileSizeLow, 3U);
    EXPECT_EQ(information.nNumberOfLinks, 1U);

    // The link is made on the host side while the handle is open, so the count of 2 below shows
    // that the call asks the file again and does not repeat what it found at opening.
    std::filesystem::create_hard_link(Posix("i.bin"), Posix("i-again.bin"));
    const HANDLE again = Open(L"C:\\i-again.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // The exclusive handle keeps the second name out too: it is the same file.
    EXPECT_EQ(again, INVALID_HANDLE_VALUE);
    ASSERT_EQ(GetFileInformationByHandle(file, &information), TRUE);
    EXPECT_EQ(information.nNumberOfLinks, 2U);

    LONG high = 1;  // 4 GiB + 2, sparse
    // High 1 and low 2 make 4294967298; the result is the low part, 2. The seek alone changes no
    // size, so SetEndOfFile has to follow before the size is read.
    ASSERT_EQ(SetFilePointer(file, 2, &high, FILE_BEGIN), 2U);
    ASSERT_EQ(SetEndOfFile(file), TRUE);
    ASSERT_EQ(GetFileInformationByHandle(file, &information), TRUE);
    EXPECT_EQ(information.nFileSizeHigh, 1U);
    EXPECT_EQ(information.nFileSizeLow, 2U);

    SetLastError(0xdeadbeef);
    // The handle is good here, so the error is about the null structure.
    EXPECT_EQ(GetFileInformationByHandle(file, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(file);
}

TEST_F(Win32File, OpenReparsePointNeverFollowsALink) {
    std::ofstream(Posix("target.txt")) << "target";
    std::filesystem::create_symlink(Posix("target.txt"), Posix("link.txt"));
    // Dangling on purpose: OPEN_ALWAYS through a followed link would create absent.txt, and its
    // absence is checked after the loop.
    std::filesystem::create_symlink(Posix("absent.txt"), Posix("dangling.txt"));
    const DWORD noFollow = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    // The loop variable is a std::wstring, so the drive prefix can be joined with +. The names are
    // plain ASCII, which lets the trace narrow them one character at a time.
    for (const std::wstring name : {L"link.txt", L"dangling.txt"}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CreateFileW((L"C:\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              noFollow, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
    }
    EXPECT_EQ(Text(Posix("target.txt")), "target");
    EXPECT_FALSE(std::filesystem::exists(Posix("absent.txt")));

    // A plain file opens as ever; without the flag a link is followed.
    const HANDLE plain =
        CreateFileW(L"C:\\target.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, noFollow, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    CloseHandle(plain);
    const HANDLE followed = Open(L"C:\\link.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(followed, INVALID_HANDLE_VALUE);
    // OPEN_EXISTING keeps the content and starts at position 0, so this replaces only the first
    // letter: "target" becomes "Target".
    Put(followed, "T");
    CloseHandle(followed);
    EXPECT_EQ(Text(Posix("target.txt")), "Target");
}

// With the flag no name below the drive's root is followed: a link in the
// place of the file's folder, or of a folder above it, is refused like a
// link in the file's own place, and nothing is made where it points.
TEST_F(Win32File, OpenReparsePointFollowsNoLinkOnTheWayEither) {
    // linked and top/middle/linked both point at real, so any f.log made through them would turn
    // up in real or real/deeper, where the checks after the loop look.
    std::filesystem::create_directories(Posix("real/deeper"));
    std::filesystem::create_directory_symlink(Posix("real"), Posix("linked"));
    std::filesystem::create_directories(Posix("top/middle"));
    std::filesystem::create_directory_symlink(Posix("real"), Posix("top/middle/linked"));
    std::ofstream(Posix("plain-file")) << "x";
    const DWORD noFollow = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    struct Row {
        const wchar_t* name;
        DWORD error;
    };
    // The link stands directly above the file, then one folder higher, then below two real
    // folders, so checking only the parent would not be enough. The last row puts a plain file
    // where a folder should be, which counts as a missing path and not as a link.
    const std::vector<Row> rows = {
        {L"C:\\linked\\f.log", ERROR_CANT_RESOLVE_FILENAME},
        {L"C:\\linked\\deeper\\f.log", ERROR_CANT_RESOLVE_FILENAME},
        {L"C:\\top\\middle\\linked\\deeper\\f.log", ERROR_CANT_RESOLVE_FILENAME},
        {L"C:\\missing\\f.log", ERROR_PATH_NOT_FOUND},
        {L"C:\\plain-file\\f.log", ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + std::wcslen(row.name)));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CreateFileW(row.name, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, noFollow, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), row.error);
    }
    // This has to run before the open below, which makes a file in real/deeper itself.
    EXPECT_TRUE(std::filesystem::is_empty(Posix("real/deeper")));
    EXPECT_FALSE(std::filesystem::exists(Posix("real/f.log")));

    // The real folders open, and the root itself may be reached through a
    // link: it is the platform's own.
    const HANDLE plain = CreateFileW(L"C:\\real\\deeper\\f.log", GENERIC_WRITE, 0, nullptr,
                                     OPEN_ALWAYS, noFollow, nullptr);
    EXPECT_NE(plain, INVALID_HANDLE_VALUE);
    CloseHandle(plain);
    // The drive's root is now a link to real, so C:\deeper\f.log leads to the file just created.
    // OPEN_EXISTING makes sure that it is that one and not a new file.
    win32_standin::SetDriveRoot(L'C', Posix("linked").string());
    const HANDLE throughRoot = CreateFileW(L"C:\\deeper\\f.log", GENERIC_WRITE, 0, nullptr,
                                           OPEN_EXISTING, noFollow, nullptr);
    EXPECT_NE(throughRoot, INVALID_HANDLE_VALUE);
    CloseHandle(throughRoot);
    win32_standin::SetDriveRoot(L'C', drive_.Root().string());
}

// On Win32 a folder held open without FILE_SHARE_DELETE cannot be renamed
// away; here the walk goes on from the held folder itself, so a link put in
// its place meanwhile is not followed either.
TEST_F(Win32File, AWalkGoesOnFromAHeldFolderNotFromWhatTookItsName) {
    std::filesystem::create_directories(Posix("held"));
    std::filesystem::create_directories(Posix("elsewhere"));
    // Backup semantics let a folder be opened at all, and the reparse flag opens it without
    // following links, as the later walk does.
    const DWORD asItself = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE folder =
        CreateFileW(L"C:\\held", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, asItself, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    // POSIX lets a folder be renamed while it is open. The handle still refers to the same folder,
    // now called moved, and the link made next takes the old name.
    std::filesystem::rename(Posix("held"), Posix("moved"));
    std::filesystem::create_directory_symlink(Posix("elsewhere"), Posix("held"));

    const HANDLE file = CreateFileW(L"C:\\held\\f.log", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // The file asked for as C:\held\f.log is in the renamed folder, and the link's target got
    // nothing.
    EXPECT_TRUE(std::filesystem::exists(Posix("moved/f.log")));
    EXPECT_TRUE(std::filesystem::is_empty(Posix("elsewhere")));

    // Closing the handle ends the hold, so the same name is now looked up on disk and meets the
    // link.
    CloseHandle(folder);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateFileW(L"C:\\held\\f.log", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
              INVALID_HANDLE_VALUE)
        << "with no folder held, the link is met and refused";
    EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
}

// A pipe without a writer would block a plain open for good; Win32 opens
// (or refuses) at once, and so does the stand-in.
TEST_F(Win32File, ANamedPipeOpensWithoutWaitingForItsOtherEnd) {
    ASSERT_EQ(::mkfifo(Posix("fifo").c_str(), 0600), 0);
    // No process has the other end open, so a wait here would hang the test instead of failing it.
    const HANDLE pipe = Open(L"C:\\fifo", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(pipe), static_cast<DWORD>(FILE_TYPE_PIPE));
    CloseHandle(pipe);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(Open(L"C:\\fifo", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE)
        << "no reader: refused at once";
}

TEST_F(Win32File, GetFileInformationByHandleGivesTheLastWriteTime) {
    std::ofstream(Posix("dated.txt")) << "x";
    // 2024-03-07 13:05:09.5 UTC: 133542903095000000 units of 100 ns since 1601.
    const timespec times[2] = {{0, UTIME_OMIT}, {1709816709, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Posix("dated.txt").c_str(), times, 0), 0);
    const HANDLE file = Open(L"C:\\dated.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_EQ(GetFileInformationByHandle(file, &information), TRUE);
    // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    const std::uint64_t units = (std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
                                information.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(units, 133542903095000000ULL);
    CloseHandle(file);
}

TEST_F(Win32File, GetFileAttributesTellsFilesFromFolders) {
    std::ofstream(Posix("f.txt")) << "x";
    EXPECT_EQ(GetFileAttributesW(L"C:\\f.txt"), FILE_ATTRIBUTE_NORMAL);
    // The drive's root has no file name of its own and still has to be reported as a folder.
    EXPECT_EQ(GetFileAttributesW(L"C:\\"), FILE_ATTRIBUTE_DIRECTORY);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetFileAttributesW(L"C:\\nope.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    SetLastError(0xdeadbeef);
    // Here the folder is missing and not just the file, which gives the same split of codes as a
    // failed open.
    EXPECT_EQ(GetFileAttributesW(L"C:\\nope\\f.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(Win32File, AnsiNamesAreUtf8) {
    // The bytes C3 A9 are one letter in UTF-8. CREATE_NEW succeeds only if the name was free, so
    // the host-side check finds a file made under exactly these bytes.
    const HANDLE file =
        CreateFileA("C:\\caf\xC3\xA9.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(std::filesystem::exists(Posix("caf\xC3\xA9.txt")));
}

}  // namespace
