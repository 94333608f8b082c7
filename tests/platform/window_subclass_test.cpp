// Subclassing: the newest procedure sees a message first and decides whether
// the one before it sees it too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "window_test_support.h"

namespace {

using window_test::kUntouched;
using window_test::MessageLog;
using window_test::ScopedClass;
using Lines = std::vector<std::string>;

// Each holds the procedure that its namesake replaced. They are globals because a window procedure
// has no room for state of its own, and each must be set before its procedure receives a message
// to pass on.
WNDPROC g_beforeOuter = nullptr;
WNDPROC g_beforeInner = nullptr;

// Returns what the older procedure returned, so a result from the end of the chain reaches the
// sender unchanged.
LRESULT CALLBACK InnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    MessageLog::Instance().Add("inner", hwnd, msg);
    return CallWindowProcW(g_beforeInner, hwnd, msg, w, l);
}

// Swallows WM_USER + 1 with 42; passes everything else on.
LRESULT CALLBACK OuterProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    MessageLog::Instance().Add("outer", hwnd, msg);
    if (msg == WM_USER + 1) {
        return 42;
    }
    return CallWindowProcW(g_beforeOuter, hwnd, msg, w, l);
}

// The end of the chain: answers WM_USER with 7 and leaves the rest to the default procedure.
LRESULT CALLBACK ClassProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    MessageLog::Instance().Add("class", hwnd, msg);
    return msg == WM_USER ? 7 : DefWindowProcW(hwnd, msg, w, l);
}

TEST(WindowSubclass, NewestProcedureRunsFirstAndChainsToThePrevious) {
    ScopedClass windowClass(&ClassProc);
    HWND hwnd = windowClass.Create();
    MessageLog& log = MessageLog::Instance();
    log.Clear();
    log.Name(hwnd, "w");

    // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
    g_beforeInner = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InnerProc)));
    // SetWindowLongPtrW returns the value it replaced, and that is what links the chain: outer to
    // inner, inner to class.
    EXPECT_EQ(g_beforeInner, &ClassProc);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
    g_beforeOuter = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
    EXPECT_EQ(g_beforeOuter, &InnerProc);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&OuterProc));

    // WM_USER passes through all three procedures and the class's 7 comes back; WM_USER + 1 stops
    // at the outer one with 42.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 7);
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 1, 0, 0), 42);
    // MessageName has no entry for WM_USER + 1, so it appears in hex: 0x400 + 1 is 0x401.
    EXPECT_EQ(log.Lines(),
              (Lines{"outer:w:WM_USER", "inner:w:WM_USER", "class:w:WM_USER", "outer:w:0x401"}));

    // Destruction messages take the same road.
    log.Clear();
    // Clear also dropped the name, so it is given again.
    log.Name(hwnd, "w");
    DestroyWindow(hwnd);
    EXPECT_EQ(log.Only({WM_NCDESTROY}),
              (Lines{"outer:w:WM_NCDESTROY", "inner:w:WM_NCDESTROY", "class:w:WM_NCDESTROY"}));
}

TEST(WindowSubclass, UserDataIsKeptAndUnknownIndicesFail) {
    ScopedClass windowClass(&DefWindowProcW);
    HWND hwnd = windowClass.Create();
    // The return value is the previous one: 0 for a new window, then 1234 once 99 replaces it.
    EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 99), 1234);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 99);

    // Zero is also a legal previous value, so only the last error tells a failure apart.
    SetLastError(kUntouched);
    EXPECT_EQ(SetWindowLongPtrW(hwnd, 12345, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
#if !defined(_WIN32)
    // Win32 leaves a null procedure undocumented (Wine's keeps the old one);
    // the stand-in refuses it.
    SetLastError(kUntouched);
    EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
#endif
    // The refused calls have left the class's procedure in place.
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    DestroyWindow(hwnd);
}

}  // namespace
