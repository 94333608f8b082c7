// The day's file under faults from outside the process: held by another
// process for a moment, a disk that fills mid-entry, a link on its way.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "log/utilities.h"
#include "platform/win32/file.h"
#include "support/drive_c.h"
#include "support/log_reader.h"

namespace {

std::string Text(const std::filesystem::path& file) {
    const std::vector<unsigned char> bytes = test_support::ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

using log_test::Child;
using log_test::MonotonicNanoseconds;
using log_test::Pipe;
using test_support::ScopedDriveC;

using test_support::Messages;

// Each test gets a drive of its own, brings one fault about from outside the logger, writes
// through Utilities::WriteException and then judges by what the file holds, since the calls
// themselves report nothing here. HoldInChild supplies the lock: its child sends one stamp once it
// has the file and a second once it has let go, and the tests must receive them in that order. The
// other faults are a lowered file-size limit, set inside a child, and a symbolic link put where
// the day's file belongs.
class FileFaults : public ::testing::Test {
  protected:
    // Worked out from the clock at each call; a test that needs the same path in several steps
    // keeps the result.
    std::filesystem::path DayFile() const {
        return drive_.LogFolderPath() / test_support::LogFileName(std::time(nullptr));
    }

    // A child that opens the day's file exclusively, reports the time it
    // got it, holds it for `hold`, closes it and reports that time too.
    Child HoldInChild(std::chrono::milliseconds hold, const Pipe& times) const {
        const std::wstring file = DayFile().wstring();
        // The path and the hold time are copied because both end with this function. The pipe is
        // the caller's, who declares it before the Child so that it outlives it.
        return Child([file, hold, &times] {
            // Share mode 0 refuses every other open until the handle is closed. OPEN_ALWAYS
            // creates the file if no entry has been written yet.
            const HANDLE held = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
            // Nothing is sent on this path; the tests take a received value that is not above zero
            // for this failure.
            if (held == INVALID_HANDLE_VALUE) {
                return 1;
            }
            times.Send(MonotonicNanoseconds());
            std::this_thread::sleep_for(hold);
            CloseHandle(held);
            // Stamped after the close, so a call that starts later than this time finds the file
            // free.
            times.Send(MonotonicNanoseconds());
            return 0;
        });
    }

    ScopedDriveC drive_;
};

// Longer than the writer tries, shorter than anything a host would notice:
// the entry waits in memory and the retry writes it.
TEST_F(FileFaults, AFileHeldForFiftyMillisecondsCostsNoEntry) {
    const Pipe times;
    Child child = HoldInChild(std::chrono::milliseconds(50), times);
    ASSERT_TRUE(child.Started());
    ASSERT_GT(times.Receive(), 0) << "the child could not open " << DayFile();

    Utilities::WriteException(L"waited for", L"M");
    const std::int64_t released = times.Receive();
    ASSERT_EQ(child.Wait(), 0);
    ASSERT_GT(released, 0);
    EXPECT_TRUE(drive_.Log().WaitForMessage(L"waited for"));
    EXPECT_EQ(Messages(drive_.Log().Parse()), std::vector<std::wstring>{L"waited for"});
}

// A file-size limit stands for a disk that fills: the fourth entry fits
// only in part. What the file keeps is whole entries, also once there is
// room again.
TEST_F(FileFaults, ADiskThatFillsMidEntryLeavesOnlyWholeEntries) {
    const std::filesystem::path file = DayFile();
    // The limit and the signal setting apply to a whole process, so a child takes them on and the
    // test runner stays unaffected.
    Child child([&file] {
        // The default action of SIGXFSZ ends the process; when it is ignored, a write past the
        // limit fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        Utilities::WriteException(L"entry 1", L"M");
        // All messages here have the same length, so the first entry's size holds for the rest.
        const auto entrySize = static_cast<rlim_t>(std::filesystem::file_size(file));
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        // With entries of 382 bytes the limit is 3 * 382 + 191 = 1337: entry 3 ends at 1146, and
        // entry 4 would need 1528. Only the soft limit changes, so the child may raise it again.
        limit.rlim_cur = 3 * entrySize + entrySize / 2;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 1;
        }
        for (int i = 2; i <= 5; ++i) {
            Utilities::WriteException(L"entry " + std::to_wstring(i), L"M");
        }
        limit.rlim_cur = unlimited;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        // These must follow entry 3 directly; a leftover piece of entry 4 would make the log
        // ill-formed.
        Utilities::WriteException(L"entry 6", L"M");
        Utilities::WriteException(L"entry 7", L"M");
        return 0;
    });
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.Wait(), 0);

    const test_support::ParsedLog log = drive_.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    EXPECT_EQ(Messages(log), (std::vector<std::wstring>{L"entry 1", L"entry 2", L"entry 3",
                                                        L"entry 6", L"entry 7"}));
}

// A link anywhere on the day file's way (the file, its folder, a folder
// above) drops the entry as a missing folder does; nothing is written where
// it points and the link stays as it was.
TEST_F(FileFaults, ALinkOnTheDayFilesWayIsNeverWrittenThrough) {
    const std::filesystem::path logs = drive_.Root() / "Temp" / "Logs";
    const std::filesystem::path elsewhere = drive_.Root() / "elsewhere";
    struct Row {
        const char* name;
        std::filesystem::path link;    // what becomes a link
        std::filesystem::path target;  // to what
        bool targetIsFolder;
    };
    const std::vector<Row> rows = {
        {"link to a file in the file's place", DayFile(), elsewhere / "file.txt", false},
        {"dangling link in the file's place", DayFile(), elsewhere / "absent.txt", false},
        {"the log folder a link to another", logs / "Nuvalo", elsewhere / "Nuvalo", true},
        {"a folder above it a link to another", logs, elsewhere / "Logs", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(drive_.Root() / "Temp");
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(drive_.LogFolderPath());
        std::filesystem::create_directories(elsewhere / "Logs" / "Nuvalo");
        std::filesystem::create_directories(elsewhere / "Nuvalo");
        std::ofstream(elsewhere / "file.txt") << "not the log's";
        std::filesystem::remove_all(row.link);
        if (row.targetIsFolder) {
            std::filesystem::create_directory_symlink(row.target, row.link);
        } else {
            std::filesystem::create_symlink(row.target, row.link);
        }

        Utilities::WriteException(L"through the link", L"M");

        EXPECT_TRUE(std::filesystem::is_symlink(row.link));
        EXPECT_FALSE(std::filesystem::exists(elsewhere / "absent.txt"));
        EXPECT_EQ(Text(elsewhere / "file.txt"), "not the log's");
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere / "Nuvalo"));
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere / "Logs" / "Nuvalo"));
    }
}

}  // namespace
