// The day's file held by a second process, on Linux and under Wine: a log
// viewer that shares writing never keeps an entry out, and a holder that
// keeps writers out (another writer, a reader that does not share writing)
// costs no entry either: what was written meanwhile lands once the file is
// free, once each, whole, and in each thread's order.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "concurrent_writers.h"
#include "log/utilities.h"
#include "platform/win32/win32.h"
#include "support/child_program.h"
#include "support/drive_c.h"
#include "support/log_reader.h"

namespace {

using test_support::ChildProgram;
using test_support::ScopedDriveC;

constexpr int kThreads = 8;

class OtherHolders : public ::testing::Test {
  protected:
    // A holder of today's file with the access and share mask given; it
    // holds the file once Held() says so.
    ChildProgram Holder(const char* access, DWORD share) const {
        std::vector<std::string> arguments = {
            "C:\\Temp\\Logs\\Nuvalo\\" + test_support::LogFileName(std::time(nullptr)), access,
            std::to_string(share)};
#if !defined(_WIN32)
        arguments.push_back(drive_.Root().string());
#endif
        return ChildProgram(test_support::BesideThisProgram("mediacontrol_file_holder"), arguments);
    }

    // Entries "<i>" of methods "Worker<t>", from kThreads threads at once.
    static void WriteFromThreads(int perThread) {
        log_test::WriteConcurrently(kThreads, perThread, [](int t, int i) {
            return std::pair{std::to_wstring(i), L"Worker" + std::to_wstring(t)};
        });
    }

    // Every worker's entries are there once each and in its order.
    static void ExpectEachThreadsEntriesOnceInOrder(const std::vector<test_support::LogEntry>& all,
                                                    int perThread) {
        std::map<std::wstring, int> next;
        for (const test_support::LogEntry& entry : all) {
            if (entry.method.rfind(L"Worker", 0) != 0) {
                continue;
            }
            int& expected = next[entry.method];
            ASSERT_EQ(entry.message, std::to_wstring(expected))
                << std::string(entry.method.begin(), entry.method.end())
                << ": an entry out of order, twice or missing";
            ++expected;
        }
        EXPECT_EQ(next.size(), static_cast<std::size_t>(kThreads));
        for (const auto& [method, count] : next) {
            EXPECT_EQ(count, perThread) << std::string(method.begin(), method.end());
        }
    }

    ScopedDriveC drive_;
};

TEST_F(OtherHolders, AViewerThatSharesWritingKeepsNoEntryOut) {
    constexpr int kPerThread = 100;
    ChildProgram viewer = Holder("read", FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(viewer.Started());
    ASSERT_EQ(viewer.ReadLine(), "held");

    WriteFromThreads(kPerThread);
    // Read while the viewer still has the file open: nothing waits in memory.
    const test_support::ParsedLog whileViewed = drive_.Log().Parse();
    viewer.WriteLine("release");
    EXPECT_EQ(viewer.ReadLine(), "released");
    EXPECT_EQ(viewer.Wait(), 0);

    EXPECT_TRUE(whileViewed.wellFormed);
    EXPECT_EQ(whileViewed.entries.size(), static_cast<std::size_t>(kThreads * kPerThread));
    ExpectEachThreadsEntriesOnceInOrder(whileViewed.entries, kPerThread);
}

TEST_F(OtherHolders, EntriesMadeWhileAHolderKeepsWritersOutAreWrittenOnceItLetsGo) {
    constexpr int kPerThread = 50;
    struct Row {
        const char* name;
        const char* access;
        DWORD share;
    };
    const Row rows[] = {
        {"another writer", "write", FILE_SHARE_READ},
        {"a reader that does not share writing", "read", FILE_SHARE_READ},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(drive_.Log().TodaysFile());
        Utilities::WriteException(L"before", L"Test");
        ChildProgram holder = Holder(row.access, row.share);
        ASSERT_TRUE(holder.Started());
        ASSERT_EQ(holder.ReadLine(), "held");

        WriteFromThreads(kPerThread);
        const std::size_t whileHeld = drive_.Log().Entries().size();
        holder.WriteLine("release");
        EXPECT_EQ(holder.ReadLine(), "released");
        EXPECT_EQ(holder.Wait(), 0);

        EXPECT_EQ(whileHeld, 1U) << "an entry got in while the file was held";
        // No caller comes to write them: the retry does.
        const std::size_t expected = 1 + static_cast<std::size_t>(kThreads * kPerThread);
        EXPECT_TRUE(drive_.Log().WaitForEntries(expected));
        const test_support::ParsedLog log = drive_.Log().Parse();
        EXPECT_TRUE(log.wellFormed);
        ASSERT_EQ(log.entries.size(), expected);
        EXPECT_EQ(log.entries.front().message, L"before");
        ExpectEachThreadsEntriesOnceInOrder(log.entries, kPerThread);
    }
}

// The next entry after the holder lets go writes the backlog first.
TEST_F(OtherHolders, TheNextEntryWritesTheBacklogBeforeItself) {
    ChildProgram holder = Holder("write", FILE_SHARE_READ);
    ASSERT_TRUE(holder.Started());
    ASSERT_EQ(holder.ReadLine(), "held");
    Utilities::WriteException(L"first", L"Test");
    Utilities::WriteException(L"second", L"Test");
    holder.WriteLine("release");
    EXPECT_EQ(holder.ReadLine(), "released");
    EXPECT_EQ(holder.Wait(), 0);
    Utilities::WriteException(L"third", L"Test");

    const test_support::ParsedLog log = drive_.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    EXPECT_EQ(test_support::Messages(log),
              (std::vector<std::wstring>{L"first", L"second", L"third"}));
}

}  // namespace
