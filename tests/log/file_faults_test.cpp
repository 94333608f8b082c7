// The day's file under faults from outside the process: held by another
// process for a moment or for long, a disk that fills mid-entry, a link in
// the file's place.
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

TEST_F(FileFaults, AFileHeldForFiftyMillisecondsCostsNoEntry) {
    const Pipe times;
    // Half of the writer's 100 ms wait, so the call can outlast the hold.
    Child child = HoldInChild(std::chrono::milliseconds(50), times);
    ASSERT_TRUE(child.Started());
    // Blocks until the child has the file. Without this the entry could be written first and the
    // test would pass with no contention.
    ASSERT_GT(times.Receive(), 0) << "the child could not open " << DayFile();

    Utilities::WriteException(L"waited for", L"M");
    const std::int64_t released = times.Receive();
    ASSERT_EQ(child.Wait(), 0);
    ASSERT_GT(released, 0);
    EXPECT_EQ(Messages(drive_.Log().Parse()), std::vector<std::wstring>{L"waited for"});
}

// Entries whose call began and ended while the child held the file are
// lost, and only those; no call waits much beyond the writer's 100 ms.
TEST_F(FileFaults, AFileHeldForTwoSecondsCostsExactlyTheEntriesOfThatWindow) {
    Utilities::WriteException(L"before", L"M");
    const Pipe times;
    Child child = HoldInChild(std::chrono::seconds(2), times);
    ASSERT_TRUE(child.Started());
    const std::int64_t acquired = times.Receive();
    ASSERT_GT(acquired, 0) << "the child could not open " << DayFile();

    struct Call {
        std::int64_t start;
        std::int64_t end;
    };
    std::vector<Call> calls;
    // The hold ends about 2000 ms after `acquired`, which leaves some 500 ms of calls on the free
    // file. Comparing the stamps needs both processes to read the same monotonic clock.
    const std::int64_t until =
        acquired + std::chrono::nanoseconds(std::chrono::milliseconds(2500)).count();
    while (MonotonicNanoseconds() < until) {
        const std::int64_t start = MonotonicNanoseconds();
        // The message is the index this call is about to get in `calls`, which is how the loop
        // below matches entries to calls.
        Utilities::WriteException(std::to_wstring(calls.size()), L"M");
        calls.push_back({start, MonotonicNanoseconds()});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::int64_t released = times.Receive();
    ASSERT_EQ(child.Wait(), 0);
    ASSERT_GT(released, acquired);
    Utilities::WriteException(L"after", L"M");

    const test_support::ParsedLog log = drive_.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    const std::vector<std::wstring> kept = Messages(log);
    // front() and back() are undefined on an empty vector, so this has to stop the test.
    ASSERT_GE(kept.size(), 2U);
    EXPECT_EQ(kept.front(), L"before");
    EXPECT_EQ(kept.back(), L"after");
    std::size_t lost = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        const bool isKept = std::find(kept.begin(), kept.end(), std::to_wstring(i)) != kept.end();
        // Ten times the writer's wait leaves room for a loaded machine, yet a call that sat out
        // most of the hold would exceed it.
        EXPECT_LT(calls[i].end - calls[i].start,
                  std::chrono::nanoseconds(std::chrono::seconds(1)).count());
        // A call that straddles the release matches neither branch: with the release at 2000 ms,
        // one running from 1950 to 2003 may rightly be kept or lost.
        if (calls[i].start > released) {
            EXPECT_TRUE(isKept) << "made after the child let go";
        } else if (calls[i].end < released) {
            EXPECT_FALSE(isKept) << "made and returned while the child held the file";
        }
        lost += isKept ? 0 : 1;
    }
    // At about 100 ms of waiting plus 20 ms of sleep, some 16 calls fall into the 2 s window, so 5
    // is a low floor that still proves the lock was felt.
    EXPECT_GE(lost, 5U);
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

TEST_F(FileFaults, ALinkInTheFilesPlaceIsNeverWrittenThrough) {
    const std::filesystem::path elsewhere = drive_.Root() / "elsewhere.txt";
    struct Row {
        const char* name;
        bool targetExists;
    };
    // Writing through the link would show as changed content in the first row and as a newly
    // created target in the second.
    for (const Row& row : {Row{"link to a file", true}, Row{"dangling link", false}}) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(elsewhere);
        if (row.targetExists) {
            std::ofstream(elsewhere) << "not the log's";
        }
        const std::filesystem::path link = DayFile();
        // The second round finds the first round's link here, and create_symlink throws if the
        // name is taken. remove deletes the link itself, not its target, and accepts a name that
        // does not exist.
        std::filesystem::remove(link);
        std::filesystem::create_symlink(elsewhere, link);

        Utilities::WriteException(L"through the link", L"M");

        // is_symlink looks at the name itself, so a regular file put in the link's place would
        // fail here.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::exists(elsewhere), row.targetExists);
        if (row.targetExists) {
            const std::vector<unsigned char> bytes = test_support::ReadBytes(elsewhere);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "not the log's");
        }
    }
}

}  // namespace
