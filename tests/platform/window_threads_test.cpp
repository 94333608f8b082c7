// Windows across threads: a window belongs to the thread that made it; only
// that thread destroys it or runs its procedure, a call from another thread
// that runs the procedure waits until the owner takes its messages, and a
// thread's windows end with it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/win32.h"
#include "window_test_support.h"
#include "window_thread_support.h"

namespace {

using window_test::kUntouched;
using window_test::OwnerThread;
using window_test::ScopedClass;
using window_test::ThreadLog;
using window_test::ThreadLoggingProc;
using Entries = std::vector<ThreadLog::Entry>;

// Takes every message waiting for the calling thread, running what was sent.
void TakeMessages() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::string Describe(const Entries& entries) {
    std::string out;
    for (const auto& entry : entries) {
        out += "{" + window_test::MessageName(entry.message) + ", wParam " +
               std::to_string(entry.wParam) + ", thread " + std::to_string(entry.thread) + "} ";
    }
    return out;
}

class WindowThreads : public ::testing::Test {
  protected:
    void SetUp() override { log.Clear(); }
    ThreadLog& log = ThreadLog::Instance();
    ScopedClass windowClass{&ThreadLoggingProc};
};

TEST_F(WindowThreads, AWindowBelongsToTheThreadThatMadeIt) {
    OwnerThread owner;
    HWND mine = windowClass.Create();
    HWND theirs = nullptr;
    owner.Run([&] { theirs = windowClass.Create(); });
    ASSERT_NE(owner.Id(), GetCurrentThreadId());

    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(mine, &process), GetCurrentThreadId());
    EXPECT_EQ(process, GetCurrentProcessId());
    EXPECT_EQ(GetWindowThreadProcessId(theirs, nullptr), owner.Id());

    ASSERT_TRUE(DestroyWindow(mine));
    SetLastError(kUntouched);
    EXPECT_EQ(GetWindowThreadProcessId(mine, &process), 0U);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    owner.Run([&] { EXPECT_TRUE(DestroyWindow(theirs)); });
}

TEST_F(WindowThreads, DestroyWindowFromAnotherThreadIsDeniedAndTheWindowLivesOn) {
    OwnerThread owner;
    HWND parent = windowClass.Create();
    HWND child = windowClass.Create(parent);
    HWND theirs = nullptr;
    owner.Run([&] { theirs = windowClass.Create(); });
    struct Row {
        const char* name;
        HWND window;
        bool fromThisThread;
    };
    for (const Row& row : {Row{"a window of this thread, from a worker", parent, false},
                           Row{"a child of this thread, from a worker", child, false},
                           Row{"a window of another thread, from this one", theirs, true}}) {
        SCOPED_TRACE(row.name);
        log.Clear();
        BOOL destroyed = TRUE;
        DWORD error = 0;
        const auto attempt = [&] {
            SetLastError(kUntouched);
            destroyed = DestroyWindow(row.window);
            error = GetLastError();
        };
        if (row.fromThisThread) {
            attempt();
        } else {
            std::thread(attempt).join();
        }
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(error, ERROR_ACCESS_DENIED);
        EXPECT_TRUE(IsWindow(row.window));
        const Entries destroying = log.Only({WM_DESTROY, WM_NCDESTROY});
        EXPECT_TRUE(destroying.empty()) << Describe(destroying);
    }
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_TRUE(DestroyWindow(parent));
    owner.Run([&] { EXPECT_TRUE(DestroyWindow(theirs)); });
}

// The owner stands still until the call waits in its queue: the procedure
// has not run anywhere and the caller still waits; once the owner takes its
// messages the procedure runs there and the caller gets its result.
TEST_F(WindowThreads, CallsFromAnotherThreadRunTheProcedureOnTheOwnerOnceItTakesItsMessages) {
    struct Row {
        const char* name;
        UINT message;  // what the call makes the procedure run
        std::function<LRESULT(HWND)> call;
        LRESULT result;
    };
    const Row rows[] = {
        {"SendMessageW", WM_USER, [](HWND w) { return SendMessageW(w, WM_USER, 21, 0); }, 42},
        {"MoveWindow", WM_SIZE,
         [](HWND w) { return static_cast<LRESULT>(MoveWindow(w, 0, 0, 20, 10, FALSE)); }, TRUE},
        // Returns whether the window was visible before: it was not.
        {"ShowWindow", WM_SHOWWINDOW,
         [](HWND w) { return static_cast<LRESULT>(ShowWindow(w, SW_SHOW)); }, FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::promise<HWND> made;
        std::promise<void> answered;
        std::atomic<bool> returned{false};
        DWORD ownerId = 0;
        std::size_t ranBeforeTaking = 99;
        bool returnedBeforeTaking = true;
        std::thread owner([&] {
            ownerId = GetCurrentThreadId();
            HWND window = windowClass.Create(nullptr, 10, 10, WS_POPUP);
            log.Clear();
            made.set_value(window);
            EXPECT_TRUE(window_test::WaitForSentMessage());
            ranBeforeTaking = log.Only({row.message}).size();
            returnedBeforeTaking = returned.load();
            TakeMessages();
            answered.get_future().wait();
            DestroyWindow(window);
        });
        HWND window = made.get_future().get();
        EXPECT_EQ(row.call(window), row.result);
        returned = true;
        answered.set_value();
        owner.join();

        EXPECT_EQ(ranBeforeTaking, 0U);
        EXPECT_FALSE(returnedBeforeTaking);
        const Entries ran = log.Only({row.message});
        ASSERT_FALSE(ran.empty());
        for (const auto& entry : ran) {
            EXPECT_EQ(entry.thread, ownerId) << Describe(ran);
        }
    }
}

// Each thread waits in SendMessageW for the other at the same moment; each
// runs the other's message while it waits. Several rounds, so that the two
// sends overlap in some of them whatever the scheduler does.
TEST_F(WindowThreads, TwoThreadsSendingToEachOtherAtOnceDoNotDeadlock) {
    constexpr int kRounds = 20;
    std::promise<HWND> firstMade;
    std::promise<HWND> secondMade;
    std::shared_future<HWND> first = firstMade.get_future().share();
    std::shared_future<HWND> second = secondMade.get_future().share();
    std::atomic<int> arrived{0};
    // A rendezvous that keeps taking messages: the other side may be waiting
    // in a send to this one, as a Win32 thread must allow for.
    const auto meet = [&arrived](int count) {
        arrived += 1;
        while (arrived.load() < count) {
            TakeMessages();
            std::this_thread::yield();
        }
    };
    DWORD ids[2] = {0, 0};
    LRESULT results[2][kRounds] = {};
    const auto side = [&](int self, std::promise<HWND>& mine,
                          const std::shared_future<HWND>& other) {
        ids[self] = GetCurrentThreadId();
        HWND window = windowClass.Create();
        mine.set_value(window);
        const HWND target = other.get();
        for (int round = 0; round < kRounds; ++round) {
            meet(2 * (round + 1));
            const int tag = 100 * self + round;
            results[self][round] = SendMessageW(target, WM_USER, static_cast<WPARAM>(tag), 0);
        }
        meet(2 * (kRounds + 1));  // neither window goes while the other sends to it
        DestroyWindow(window);
    };
    std::thread a(side, 0, std::ref(firstMade), second);
    std::thread b(side, 1, std::ref(secondMade), first);
    if (!hostkit::WaitUntil([&arrived] { return arrived.load() == 2 * (kRounds + 1); })) {
        // Deadlocked: neither thread can be joined, so the process ends here.
        ADD_FAILURE() << "the two sends deadlocked after " << arrived.load() << " meetings";
        std::abort();
    }
    a.join();
    b.join();

    for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(results[0][round], 2 * round) << "round " << round;
        EXPECT_EQ(results[1][round], 2 * (100 + round)) << "round " << round;
    }
    const Entries ran = log.Only({WM_USER});
    EXPECT_EQ(ran.size(), 2U * kRounds);
    for (const auto& entry : ran) {
        // The first side's messages (wParam below 100) ran on the second's
        // thread, and the other way round.
        EXPECT_EQ(entry.thread, entry.wParam < 100 ? ids[1] : ids[0]) << entry.wParam;
    }
}

// The owner's procedure sends back to the window of the thread that waits on
// it: that thread runs it while it waits.
TEST_F(WindowThreads, AProcedureMaySendBackToTheThreadWaitingOnIt) {
    static HWND back = nullptr;
    struct Relay {
        static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
            if (msg == WM_USER + 1) {
                ThreadLog::Instance().Add(msg, w);
                return SendMessageW(back, WM_USER, w + 1, 0) + 1;
            }
            return DefWindowProcW(hwnd, msg, w, l);
        }
    };
    ScopedClass relayClass(&Relay::Proc, nullptr, L"Relay");
    OwnerThread owner;
    back = windowClass.Create();
    HWND relay = nullptr;
    owner.Run([&] { relay = relayClass.Create(); });

    EXPECT_EQ(SendMessageW(relay, WM_USER + 1, 10, 0), 2 * 11 + 1);
    const Entries ran = log.Only({WM_USER, WM_USER + 1});
    ASSERT_EQ(ran.size(), 2U) << Describe(ran);
    EXPECT_EQ(ran[0].message, WM_USER + 1);
    EXPECT_EQ(ran[0].thread, owner.Id());
    EXPECT_EQ(ran[1].message, WM_USER);
    EXPECT_EQ(ran[1].thread, GetCurrentThreadId());

    owner.Run([&] { DestroyWindow(relay); });
    DestroyWindow(back);
}

// Win32 frees an ended thread's windows without running their procedures
// (the thread they belong to is gone), and a send that waited for it returns.
TEST_F(WindowThreads, AThreadsWindowsEndWithItAndASendWaitingForItReturns) {
    std::promise<std::pair<HWND, HWND>> made;
    std::thread worker([&] {
        HWND parent = windowClass.Create();
        HWND child = windowClass.Create(parent);
        log.Clear();
        made.set_value({parent, child});
        EXPECT_TRUE(window_test::WaitForSentMessage());
        // ends without taking it
    });
    const auto [parent, child] = made.get_future().get();
    EXPECT_EQ(SendMessageW(parent, WM_USER, 21, 0), 0);
    worker.join();

    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    const Entries ran = log.Only({WM_USER, WM_DESTROY, WM_NCDESTROY});
    EXPECT_TRUE(ran.empty()) << Describe(ran);
    SetLastError(kUntouched);
    EXPECT_FALSE(PostMessageW(parent, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // No window of the class is left to hold it.
    EXPECT_TRUE(UnregisterClassW(windowClass.name(), GetModuleHandleW(nullptr)))
        << "error " << GetLastError();
}

// A child of another thread is destroyed, with its messages, by its own
// thread when its parent's thread ends; that thread has to take its messages
// for it.
TEST_F(WindowThreads, AChildOfAnotherThreadIsDestroyedOnItsOwnThreadWhenItsParentsThreadEnds) {
    std::promise<HWND> parentMade;
    std::promise<void> childMade;
    std::thread worker([&] {
        parentMade.set_value(windowClass.Create());
        childMade.get_future().wait();
    });
    HWND parent = parentMade.get_future().get();
    // No WM_PARENTNOTIFY: the parent's thread is not taking messages.
    HWND child = CreateWindowExW(WS_EX_NOPARENTNOTIFY, windowClass.name(), L"", WS_CHILD, 0, 0, 0,
                                 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr) << "error " << GetLastError();
    log.Clear();
    childMade.set_value();
    EXPECT_TRUE(hostkit::WaitUntil([&] {
        TakeMessages();
        return IsWindow(child) == FALSE;
    }));
    worker.join();

    const Entries destroyed = log.Only({WM_DESTROY, WM_NCDESTROY});
#if defined(_WIN32)
    // Wine's user32 frees the child with WM_NCDESTROY alone; the stand-in
    // destroys it as DestroyWindow does, so its procedure tears down as usual.
    ASSERT_FALSE(destroyed.empty());
#else
    ASSERT_EQ(destroyed.size(), 2U) << Describe(destroyed);
    EXPECT_EQ(destroyed[0].message, WM_DESTROY);
#endif
    EXPECT_EQ(destroyed.back().message, WM_NCDESTROY) << Describe(destroyed);
    for (const auto& entry : destroyed) {
        EXPECT_EQ(entry.thread, GetCurrentThreadId());
    }
    EXPECT_FALSE(IsWindow(parent));
}

// Win32 never paints on the invalidating thread nor makes it wait: the owner
// finds WM_PAINT in its queue, and its default handling erases first.
TEST_F(WindowThreads, InvalidateRectFromAnotherThreadReturnsAtOnceAndTheOwnerPaintsFromItsQueue) {
    std::promise<HWND> made;
    std::promise<void> invalidated;
    bool waitedInVain = true;
    DWORD ownerId = 0;
    std::thread owner([&] {
        ownerId = GetCurrentThreadId();
        // Visible, as Win32 paints only what can be seen.
        HWND window = windowClass.Create(nullptr, 8, 8, WS_POPUP | WS_VISIBLE);
        TakeMessages();  // what its creation left
        log.Clear();
        made.set_value(window);
        // Not taking messages: an InvalidateRect that waited for this thread
        // would only return after this wait gave up.
        waitedInVain = invalidated.get_future().wait_for(hostkit::kGenerousDeadline) !=
                       std::future_status::ready;
        EXPECT_NE(HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT, 0U);
        MSG msg{};
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_PAINT);
        EXPECT_EQ(msg.hwnd, window);
        DispatchMessageW(&msg);
        EXPECT_FALSE(PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE));  // painted once
        ShowWindow(window, SW_HIDE);
        DestroyWindow(window);
    });
    HWND window = made.get_future().get();
    EXPECT_TRUE(InvalidateRect(window, nullptr, TRUE));
    invalidated.set_value();
    owner.join();

    EXPECT_FALSE(waitedInVain);
    const Entries painted = log.Only({WM_ERASEBKGND, WM_PAINT});
    ASSERT_EQ(painted.size(), 2U) << Describe(painted);
    EXPECT_EQ(painted[0].message, WM_PAINT);
    EXPECT_EQ(painted[1].message, WM_ERASEBKGND);  // from inside the default WM_PAINT
    for (const auto& entry : painted) {
        EXPECT_EQ(entry.thread, ownerId);
    }
}

}  // namespace
