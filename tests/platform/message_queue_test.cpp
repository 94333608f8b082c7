// A thread's message queue: posted messages in order through PeekMessageW,
// GetMessageW and DispatchMessageW, the filters, WM_QUIT and the errors.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32.h"
#include "window_test_support.h"
#include "window_thread_support.h"

namespace {

using window_test::kUntouched;
using window_test::ScopedClass;
using window_test::ThreadLog;
using window_test::ThreadLoggingProc;

// NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));

// The tests post messages to the calling thread's queue, take them back with PeekMessageW or
// GetMessageW, and check order, filters, WM_QUIT and error codes. The fixture gives each test two
// windows and a child of the second, all created on the test's own thread, and an empty queue to
// start from. The wParam carries a running number that tells the messages apart. Dispatched
// messages reach ThreadLoggingProc, and the tests read from ThreadLog what ran and on which
// thread.
class MessageQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        ThreadLog::Instance().Clear();
        first = windowClass.Create();
        second = windowClass.Create();
        child = windowClass.Create(second);
        MSG stale{};
        // The queue belongs to the thread and outlives a single test, so it is drained last, after
        // the windows exist. Anything left in it would be taken before the test's own messages.
        while (PeekMessageW(&stale, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void TearDown() override {
        DestroyWindow(first);
        // This takes the child along, so the child needs no call of its own.
        DestroyWindow(second);
    }
    // TearDown runs before the members are destroyed, so the windows are gone by the time the
    // class goes.
    ScopedClass windowClass{&ThreadLoggingProc};
    HWND first = nullptr;
    HWND second = nullptr;
    HWND child = nullptr;
};

TEST_F(MessageQueue, PostedMessagesArriveInOrderThroughPeekGetAndDispatch) {
    ASSERT_TRUE(PostMessageW(first, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageW(child, WM_USER + 2, 2, 0));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 3, 0));
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 4, 4, 0));  // a thread message too
    ASSERT_TRUE(PostMessageW(first, WM_USER + 5, 5, 0));
    ASSERT_TRUE(PostMessageW(second, WM_USER + 6, 6, 0));

    // These values index the filters array in the loop below, so both must keep the same order.
    enum Filter { kAny, kFirst, kSecond, kThreadOnly };
    struct Step {
        const char* what;
        Filter filter;
        UINT low;
        UINT high;
        UINT flags;
        WPARAM expected;  // the wParam of the message returned; 0 for none
    };
    // The steps build on one another, since each removal changes what the next step finds. The
    // queue starts as 1 to 6; after 2, 5, 3 and 1 are taken by filter, 4 and 6 remain for the
    // unfiltered calls.
    static const Step steps[] = {
        {"no filter looks at the oldest and leaves it", kAny, 0, 0, PM_NOREMOVE, 1},
        {"a parent's filter takes its child's messages", kSecond, 0, 0, PM_REMOVE, 2},
        {"a range skips what is outside it", kAny, WM_USER + 5, WM_USER + 6, PM_REMOVE, 5},
        {"(HWND)-1 takes thread messages only", kThreadOnly, 0, 0, PM_REMOVE, 3},
        {"a window filter skips thread messages", kFirst, 0, 0, PM_REMOVE, 1},
        {"nothing of the first window is left", kFirst, 0, 0, PM_REMOVE, 0},
        {"no filter takes the oldest left", kAny, 0, 0, PM_REMOVE, 4},
        {"and then the last", kAny, 0, 0, PM_REMOVE, 6},
        {"the queue is empty", kAny, 0, 0, PM_REMOVE, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const HWND filters[] = {nullptr, first, second, kThreadMessagesOnly};
        MSG msg{};
        const BOOL found =
            PeekMessageW(&msg, filters[step.filter], step.low, step.high, step.flags);
        // Stops at the first mismatch, because the later steps assume that this one left the queue
        // as planned.
        ASSERT_EQ(found != FALSE, step.expected != 0);
        if (found) {
            EXPECT_EQ(msg.wParam, step.expected);
            EXPECT_EQ(msg.message, WM_USER + step.expected);
        }
    }

    // GetMessageW takes in posting order, and DispatchMessageW runs the
    // window's procedure and returns its result.
    for (WPARAM n = 1; n <= 3; ++n) {
        ASSERT_TRUE(PostMessageW(n == 2 ? second : first, WM_USER, n, 0));
    }
    for (WPARAM n = 1; n <= 3; ++n) {
        MSG msg{};
        ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
        EXPECT_EQ(msg.hwnd, n == 2 ? second : first);
        EXPECT_EQ(msg.wParam, n);
        EXPECT_FALSE(TranslateMessage(&msg));  // nothing here is a key
        // The procedure answers with twice the wParam, so a result of 2 * n shows that it ran for
        // this very message.
        EXPECT_EQ(DispatchMessageW(&msg), static_cast<LRESULT>(2 * n));
    }
    const auto ran = ThreadLog::Instance().Only({WM_USER});
    ASSERT_EQ(ran.size(), 3U);
    for (WPARAM n = 1; n <= 3; ++n) {
        EXPECT_EQ(ran[n - 1].wParam, n);
        EXPECT_EQ(ran[n - 1].thread, GetCurrentThreadId());
    }
}

TEST_F(MessageQueue, MessagesPostedFromAnotherThreadArriveInTheOrderPosted) {
    constexpr WPARAM kCount = 200;
    // Read here and not in the lambda, where the call would name the posting thread.
    const DWORD self = GetCurrentThreadId();
    std::thread([&] {
        for (WPARAM n = 0; n < kCount; ++n) {
            // Window and thread messages share one order.
            if (n % 3 == 0) {
                // The number modulo 3 picks the target: 3 goes to the thread, 4 to the first
                // window, 5 to the child. The reading loop below works out the expected window in
                // the same way.
                EXPECT_TRUE(PostThreadMessageW(self, WM_USER, n, 0));
            } else {
                EXPECT_TRUE(PostMessageW(n % 3 == 1 ? first : child, WM_USER, n, 0));
            }
        }
    }).join();
    for (WPARAM n = 0; n < kCount; ++n) {
        MSG msg{};
        // The poster has been joined, so all messages are already queued and no call has to wait
        // for one.
        ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
        ASSERT_EQ(msg.wParam, n);
        EXPECT_EQ(msg.hwnd, n % 3 == 0 ? nullptr : (n % 3 == 1 ? first : child));
    }
}

TEST_F(MessageQueue, QuitComesAfterWhatWasPostedPassesEveryFilterAndEndsGetMessage) {
    ASSERT_TRUE(PostMessageW(first, WM_USER, 1, 0));
    // Called while the WM_USER message is still queued, which must nevertheless come out first.
    // The 7 is the exit code and returns as the wParam of WM_QUIT.
    PostQuitMessage(7);
    MSG msg{};
    ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_USER);

    // Neither a range nor a window keeps WM_QUIT back, and looking leaves it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 9, WM_USER + 9, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageW(&msg, first, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);

    // The peeks above already filled msg with WM_QUIT, so it is cleared to make the checks below
    // depend on GetMessageW alone.
    msg = MSG{};
    EXPECT_EQ(GetMessageW(&msg, nullptr, WM_USER + 9, WM_USER + 9), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7U);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // taken
}

TEST_F(MessageQueue, PostingAndTakingFailAsWin32Does) {
    HWND gone = windowClass.Create();
    ASSERT_TRUE(DestroyWindow(gone));
    DWORD ended = 0;
    // The join makes sure that the thread has ended before its id is used as a target.
    std::thread([&] { ended = GetCurrentThreadId(); }).join();

    // A marker value in the last error shows that the failing call itself set the code checked
    // afterwards.
    SetLastError(kUntouched);
    EXPECT_FALSE(PostMessageW(gone, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

    SetLastError(kUntouched);
    EXPECT_FALSE(PostThreadMessageW(ended, WM_USER, 0, 0));
#if defined(_WIN32)
    // Wine's user32 reports ERROR_INVALID_PARAMETER for a thread that is gone.
    EXPECT_TRUE(GetLastError() == ERROR_INVALID_THREAD_ID ||
                GetLastError() == ERROR_INVALID_PARAMETER)
        << GetLastError();
#else
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
#endif

    MSG msg{};
    SetLastError(kUntouched);
    EXPECT_FALSE(PeekMessageW(&msg, gone, 0, 0, PM_REMOVE));
#if !defined(_WIN32)
    // Documented; Wine's user32 sets no error here, and its GetMessageW waits
    // for ever on a filter that is no window.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(kUntouched);
    // An error gives -1, apart from the 0 that stands for WM_QUIT, so a loop that only tests for
    // nonzero would not end here.
    EXPECT_EQ(GetMessageW(&msg, gone, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(kUntouched);
    EXPECT_EQ(GetMessageW(nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_NOACCESS);

    // A message of another thread's window is not run here.
    window_test::OwnerThread owner;
    HWND theirs = nullptr;
    // A window belongs to the thread that creates it, hence the detour through the other thread.
    // The next line reads the handle, so Run must have finished the call by then.
    owner.Run([&] { theirs = windowClass.Create(); });
    // Built by hand, because this thread's own queue does not deliver messages for another
    // thread's window.
    const MSG forged{theirs, WM_USER, 5, 0, 0, POINT{0, 0}};
    ThreadLog::Instance().Clear();
    SetLastError(kUntouched);
    EXPECT_EQ(DispatchMessageW(&forged), 0);
    EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);
    EXPECT_TRUE(ThreadLog::Instance().Only({WM_USER}).empty());
    // Win32 lets only the owning thread destroy a window, so this has to run there too.
    owner.Run([&] { DestroyWindow(theirs); });
#endif
}

}  // namespace
