// Entries of one process under load: a caller never waits for another
// thread's cycle, every entry ends up in the file whole and in its thread's
// order, and entries handed over are written before the process goes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "concurrent_writers.h"
#include "hostkit/wait_until.h"
#include "log/test_seam.h"
#include "log/utilities.h"
#include "support/drive_c.h"
#include "support/log_reader.h"

namespace {

using test_support::ScopedDriveC;

using test_support::Messages;

// Holds the first flush that reaches it until the test opens it, as a slow
// disk would; later flushes pass.
class StalledFlush {
  public:
    StalledFlush() { log_internal::SetBeforeFlushHookForTesting(&Hook); }
    ~StalledFlush() {
        Open();
        log_internal::SetBeforeFlushHookForTesting(nullptr);
    }
    StalledFlush(const StalledFlush&) = delete;
    StalledFlush& operator=(const StalledFlush&) = delete;

    static bool WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [] { return held_; });
    }
    static void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    static void Hook() {
        std::unique_lock lock(mutex_);
        if (used_) {
            return;
        }
        used_ = true;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [] { return open_; });
    }

    static inline std::mutex mutex_;
    static inline std::condition_variable changed_;
    static inline bool used_ = false;
    static inline bool held_ = false;
    static inline bool open_ = false;
};

TEST(GroupCommit, ACallerReturnsWhileAnotherThreadIsInASlowCycle) {
    const ScopedDriveC drive;
    const StalledFlush stall;
    std::thread slow([] { Utilities::WriteException(L"slow", L"First"); });
    ASSERT_TRUE(StalledFlush::WaitUntilHeld());

    std::atomic<bool> returned{false};
    std::thread other([&returned] {
        Utilities::WriteException(L"handed over", L"Second");
        returned = true;
    });
    const bool returnedDuringCycle = hostkit::WaitUntil([&] { return returned.load(); });
    const std::vector<std::wstring> duringCycle = Messages(drive.Log().Parse());
    StalledFlush::Open();
    slow.join();
    other.join();

    EXPECT_TRUE(returnedDuringCycle) << "the second caller waited for the first one's flush";
#if !defined(_WIN32)
    // Only the stand-in lets a reader in while the writer holds the file
    // (its exclusive open is an advisory lock); Windows keeps it out.
    EXPECT_EQ(duringCycle, std::vector<std::wstring>{L"slow"});
#endif
    const test_support::ParsedLog log = drive.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    EXPECT_EQ(Messages(log), (std::vector<std::wstring>{L"slow", L"handed over"}));
}

TEST(GroupCommit, SixteenThreadsLeaveEveryEntryWholeAndEachThreadsInItsOrder) {
    const ScopedDriveC drive;
    constexpr int kThreads = 16;
    constexpr int kPerThread = 1000;
    log_test::WriteConcurrently(kThreads, kPerThread, [](int t, int i) {
        return std::pair{std::to_wstring(i), L"Worker" + std::to_wstring(t)};
    });

    const test_support::ParsedLog log = drive.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    ASSERT_EQ(log.entries.size(), static_cast<std::size_t>(kThreads * kPerThread));
    std::map<std::wstring, int> next;  // per thread: the entry expected next
    for (const test_support::LogEntry& entry : log.entries) {
        int& expected = next[entry.method];
        ASSERT_EQ(entry.message, std::to_wstring(expected))
            << std::string(entry.method.begin(), entry.method.end()) << " out of order";
        ++expected;
    }
    EXPECT_EQ(next.size(), static_cast<std::size_t>(kThreads));
}

}  // namespace
