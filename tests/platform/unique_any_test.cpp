// The one owner of native handles: it releases exactly once, and releasing
// leaves the caller's last error as it was, whichever way the release comes.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/win32/win32.h"
#include "window_test_support.h"

namespace {

using window_test::kUntouched;

int releases = 0;

// Fails as a closing function may: it sets the last error.
void ReleaseFailing(int /*handle*/) {
    releases += 1;
    SetLastError(ERROR_INVALID_HANDLE);
}

using unique_test_handle = unique_any<int, &ReleaseFailing, -1>;

TEST(UniqueAny, ReleasingKeepsTheCallersLastError) {
    struct Row {
        const char* name;
        std::function<void()> release;  // ends ownership of a handle somehow
        int releases;
    };
    const Row rows[] = {
        {"destructor", [] { const unique_test_handle owner(3); }, 1},
        {"reset()", [] { unique_test_handle(3).reset(); }, 1},
        // and the new handle at the end of the statement
        {"reset(other)", [] { unique_test_handle(3).reset(4); }, 2},
        {"move assignment",
         [] {
             unique_test_handle owner(3);
             owner = unique_test_handle(-1);
         },
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        releases = 0;
        SetLastError(kUntouched);
        row.release();
        EXPECT_EQ(GetLastError(), kUntouched);
        EXPECT_EQ(releases, row.releases);
    }
}

TEST(UniqueAny, ReleasesOnceAndNeverTheInvalidValue) {
    releases = 0;
    {
        unique_test_handle owner(3);
        unique_test_handle moved(std::move(owner));
        EXPECT_FALSE(owner);  // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_EQ(moved.get(), 3);
        const unique_test_handle empty;
        unique_test_handle released(5);
        EXPECT_EQ(released.release(), 5);
    }
    EXPECT_EQ(releases, 1);
}

}  // namespace
