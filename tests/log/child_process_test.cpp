// The log against a second process (fork, pipes, exit): the child that
// holds the day's file, the process that ends inside a cycle.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "log/test_seam.h"
#include "log/utilities.h"
#include "platform/win32/win32.h"
#include "support/drive_c.h"
#include "support/log_reader.h"

namespace {

using test_support::LogFileName;
using test_support::ScopedDriveC;

using test_support::Messages;

class LogChildProcess : public ::testing::Test {
  protected:
    ScopedDriveC drive_;
};

// A child process holds the day's file exclusively until the parent says
// so: the parent's entry must be dropped and its call must return while the
// child still holds the file.
TEST_F(LogChildProcess, AnEntryIsDroppedWhileAnotherProcessHoldsTheFile) {
    const std::string day = LogFileName(std::time(nullptr));
    const std::filesystem::path file = drive_.LogFolderPath() / day;
    int ready[2] = {-1, -1};
    int release[2] = {-1, -1};
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(60);  // never outlive a parent that failed to release us
        const HANDLE held =
            CreateFileW(file.wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        const char status = held != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!write(ready[1], &status, 1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y') << "the child could not open " << file;

    Utilities::WriteException(L"dropped", L"M");
    int childStatus = 0;
    EXPECT_EQ(waitpid(child, &childStatus, WNOHANG), 0)
        << "the child let go before the call returned";
    const std::uintmax_t sizeWhileHeld = std::filesystem::file_size(file);

    const char go = 'g';
    (void)!write(release[1], &go, 1);
    ASSERT_EQ(waitpid(child, &childStatus, 0), child);
    close(ready[0]);
    close(release[1]);
    if (LogFileName(std::time(nullptr)) != day) {
        GTEST_SKIP() << "the day changed during the test";
    }
    EXPECT_EQ(sizeWhileHeld, 0U);
    Utilities::WriteException(L"kept", L"M");
    const std::vector<test_support::LogEntry> entries = drive_.Log().Entries();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].message, L"kept");
}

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
        std::exit(0);
    });
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.Wait(), 0);

    const test_support::ParsedLog log = drive_.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    EXPECT_EQ(Messages(log), (std::vector<std::wstring>{L"slow", L"handed over"}));
}

}  // namespace
