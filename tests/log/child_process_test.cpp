// The log in a process that ends (exit, as when the host quits) inside a
// cycle.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "log/test_seam.h"
#include "log/utilities.h"
#include "support/drive_c.h"
#include "support/log_reader.h"

namespace {

using test_support::ScopedDriveC;

using test_support::Messages;

class LogChildProcess : public ::testing::Test {
  protected:
    ScopedDriveC drive_;
};

// The process ends (exit, as when the host quits) while a writer is inside
// a slow cycle and another entry waits for it: that entry is written first.
TEST_F(LogChildProcess, EntriesHandedOverAreWrittenBeforeTheProcessEnds) {
    log_test::Child child([]() -> int {
        log_internal::SetBeforeFlushHookForTesting([] {
            static std::atomic<bool> used{false};
            if (!used.exchange(true)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
        });
        std::atomic<bool> started{false};
        std::thread slow([&started] {
            started = true;
            Utilities::WriteException(L"slow", L"First");
        });
        slow.detach();  // still in its cycle when the process ends
        while (!started.load()) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Utilities::WriteException(L"handed over", L"Second");
        // What exit does to a log still being written is the point here.
        std::exit(0);  // NOLINT(concurrency-mt-unsafe)
    });
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.Wait(), 0);

    const test_support::ParsedLog log = drive_.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    EXPECT_EQ(Messages(log), (std::vector<std::wstring>{L"slow", L"handed over"}));
}

}  // namespace
