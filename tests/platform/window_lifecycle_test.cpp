// Windows: creation, destruction order, stale handles.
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

class WindowLifecycle : public ::testing::Test {
  protected:
    // The log outlives a single test, so it is emptied before each one; entries left by an earlier
    // test would otherwise show up in the comparisons.
    void SetUp() override { MessageLog::Instance().Clear(); }
    MessageLog& log = MessageLog::Instance();
};

TEST_F(WindowLifecycle, CreationSendsCreateWithTheCreationRecordThenSize) {
    // These are static because a member function of a local class cannot reach the automatic
    // variables of the test around it.
    static const CREATESTRUCTW* seen = nullptr;
    static void* seenParam = nullptr;
    static int seenWidth = -1;
    struct Proc {
        static LRESULT CALLBACK Call(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
            if (msg == WM_CREATE) {
                // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
                seen = reinterpret_cast<const CREATESTRUCTW*>(l);
                // The parameter and the width are copied out during WM_CREATE, because Win32
                // promises the record only while that message is being handled.
                seenParam = seen->lpCreateParams;
                seenWidth = seen->cx;
            }
            // The message still goes on to LoggingProc, whose entries are compared below.
            return window_test::LoggingProc(hwnd, msg, w, l);
        }
    };
    ScopedClass windowClass(&Proc::Call);
    int param = 0;
    // A pop-up window has no frame, so its client area is its whole size.
    HWND hwnd = CreateWindowExW(0, windowClass.name(), L"title", WS_POPUP, 1, 2, 30, 40, nullptr,
                                nullptr, GetModuleHandleW(nullptr), &param);
    ASSERT_NE(hwnd, nullptr);
    // Naming the window now does not rewrite what is already logged: the lines expected below
    // still show ? for it.
    log.Name(hwnd, "w");
    EXPECT_EQ(seenParam, &param);
    EXPECT_EQ(seenWidth, 30);
    // Named only after creation. Win32 sends more on the way (WM_GETMINMAXINFO,
    // WM_NCCALCSIZE, WM_MOVE...); these three come in this order.
    EXPECT_EQ(log.Only({WM_NCCREATE, WM_CREATE, WM_SIZE}),
              (Lines{"proc:?:WM_NCCREATE", "proc:?:WM_CREATE", "proc:?:WM_SIZE"}));

    // Starting from -1 exposes a call that reports success without filling in the rectangle.
    RECT client{-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 30);
    EXPECT_EQ(client.bottom, 40);
    DestroyWindow(hwnd);
}

TEST_F(WindowLifecycle, CreateReturningMinusOneFailsTheCreation) {
    struct Proc {
        static LRESULT CALLBACK Call(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
            // Logging comes before the result is replaced, so the refused WM_CREATE still appears
            // in the log.
            const LRESULT result = window_test::LoggingProc(hwnd, msg, w, l);
            // A result of -1 from WM_CREATE makes CreateWindowExW destroy the half-made window and
            // return null; other messages keep the result LoggingProc gave.
            return msg == WM_CREATE ? -1 : result;
        }
    };
    ScopedClass windowClass(&Proc::Call);
    EXPECT_EQ(windowClass.Create(), nullptr);
    // The window was never made: it gets WM_NCDESTROY, not WM_DESTROY.
    EXPECT_EQ(log.Only({WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (Lines{"proc:?:WM_CREATE", "proc:?:WM_NCDESTROY"}));
    // Nothing of the class is left behind.
    EXPECT_TRUE(UnregisterClassW(windowClass.name(), GetModuleHandleW(nullptr)));
}

// Four windows form the tree: parent holds first and second, and first holds grandchild. A tree
// three levels deep with a sibling tells the two orders apart, which a single child could not do.
TEST_F(WindowLifecycle, DestroySendsDestroyDownTheTreeThenFreesChildrenFirst) {
    ScopedClass windowClass;
    HWND parent = windowClass.Create();
    HWND first = windowClass.Create(parent);
    HWND grandchild = windowClass.Create(first);
    HWND second = windowClass.Create(parent);
    // The whole log is compared below, so the messages from creating the four windows have to go
    // first.
    log.Clear();
    log.Name(parent, "parent");
    log.Name(first, "first");
    log.Name(grandchild, "grandchild");
    log.Name(second, "second");

    ASSERT_TRUE(DestroyWindow(parent));

    // WM_DESTROY visits a window before its children: parent, first, grandchild, second.
    // WM_NCDESTROY visits children before their parent: grandchild, first, second, parent. A
    // procedure can therefore still find its children during WM_DESTROY.
    static const Lines expected = {
        "proc:parent:WM_DESTROY",   "proc:first:WM_DESTROY",        "proc:grandchild:WM_DESTROY",
        "proc:second:WM_DESTROY",   "proc:grandchild:WM_NCDESTROY", "proc:first:WM_NCDESTROY",
        "proc:second:WM_NCDESTROY", "proc:parent:WM_NCDESTROY",
    };
    EXPECT_EQ(log.Lines(), expected);
    for (HWND hwnd : {parent, first, grandchild, second}) {
        EXPECT_FALSE(IsWindow(hwnd));
    }
}

TEST_F(WindowLifecycle, DestroyingAChildLeavesTheParent) {
    ScopedClass windowClass;
    HWND parent = windowClass.Create();
    HWND child = windowClass.Create(parent);
    EXPECT_EQ(GetParent(child), parent);
    // The cast brings the LONG_PTR style to the unsigned type the WS_ flags are tested in. Windows
    // without WS_CHILD are not destroyed as children, so the flag matters to the tests that build
    // trees.
    EXPECT_NE(static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE)) & WS_CHILD, 0U);
    ASSERT_TRUE(DestroyWindow(child));
    EXPECT_TRUE(IsWindow(parent));
    // With the log emptied after the child has gone, the parent's two messages must be all that
    // follows; a child still linked to it would add lines of its own.
    log.Clear();
    log.Name(parent, "parent");
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(log.Lines(), (Lines{"proc:parent:WM_DESTROY", "proc:parent:WM_NCDESTROY"}));
}

#if !defined(_WIN32)
// Win32 does not guard against this (Wine's sends WM_DESTROY again each
// time); the stand-in finishes the destruction once.
TEST_F(WindowLifecycle, DestroyWindowFromItsOwnDestroyMessageCompletesOnce) {
    struct Proc {
        static LRESULT CALLBACK Call(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
            const LRESULT result = window_test::LoggingProc(hwnd, msg, w, l);
            if (msg == WM_DESTROY) {
                // During WM_DESTROY the handle is still valid; it goes stale when the outer call
                // has returned, as checked at the end.
                EXPECT_TRUE(IsWindow(hwnd));
                // The nested call must succeed without sending WM_DESTROY again, or this procedure
                // would call itself without end. The log must hold one WM_DESTROY and one
                // WM_NCDESTROY for both calls together.
                EXPECT_TRUE(DestroyWindow(hwnd));
            }
            return result;
        }
    };
    ScopedClass windowClass(&Proc::Call);
    HWND hwnd = windowClass.Create();
    log.Clear();
    log.Name(hwnd, "w");
    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(log.Lines(), (Lines{"proc:w:WM_DESTROY", "proc:w:WM_NCDESTROY"}));
    EXPECT_FALSE(IsWindow(hwnd));
}
#endif

TEST_F(WindowLifecycle, StaleHandlesFailAndAreNeverReused) {
    ScopedClass windowClass;
    HWND old = windowClass.Create();
    ASSERT_TRUE(DestroyWindow(old));
    // Creating a window straight after the destruction gives a freed handle value its best chance
    // to come back.
    HWND fresh = windowClass.Create();
    EXPECT_NE(fresh, old);

    EXPECT_FALSE(DestroyWindow(old));
    // Nothing reaches a stale window. (For these calls Wine's Win32 reports
    // ERROR_ACCESS_DENIED, not the documented ERROR_INVALID_WINDOW_HANDLE the
    // stand-in sets, so only the results count.)
    EXPECT_EQ(SendMessageW(old, WM_USER, 0, 0), 0);
    EXPECT_EQ(SetWindowLongPtrW(old, GWLP_USERDATA, 1), 0);
    EXPECT_FALSE(MoveWindow(old, 0, 0, 10, 10, TRUE));
    EXPECT_EQ(GetDC(old), nullptr);
#if !defined(_WIN32)
    // Setting a known value first shows that the error read below comes from this call and not
    // from an earlier one.
    SetLastError(kUntouched);
    EXPECT_FALSE(DestroyWindow(old));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
#endif
    // The calls made through the old handle must not have touched the newer window.
    EXPECT_TRUE(IsWindow(fresh));
    DestroyWindow(fresh);
}

TEST_F(WindowLifecycle, AChildNeedsALiveParent) {
    ScopedClass windowClass;
    // This gives a handle that is not null but no longer names a window, so the second row differs
    // from the plain null parent.
    HWND gone = windowClass.Create();
    DestroyWindow(gone);
    struct Row {
        const char* name;
        HWND parent;
        DWORD error;
    };
    for (const Row& row : {Row{"null parent", nullptr, ERROR_TLW_WITH_WSCHILD},
                           Row{"destroyed parent", gone, ERROR_INVALID_WINDOW_HANDLE}}) {
        SCOPED_TRACE(row.name);
        // Reset for each row, so that the second cannot pass on an error left by the first.
        SetLastError(kUntouched);
        EXPECT_EQ(CreateWindowExW(0, windowClass.name(), L"", WS_CHILD, 0, 0, 0, 0, row.parent,
                                  nullptr, GetModuleHandleW(nullptr), nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), row.error);
    }
}

TEST_F(WindowLifecycle, AnsiCreationConvertsTheClassNameFromTheAnsiCodePage) {
    // A class name outside ASCII proves the conversion, not a byte copy.
    // Spelled out in the ANSI page's own bytes (UTF-8 on the stand-in, 1252
    // under Wine), not converted by the functions under test.
    const bool utf8 = GetACP() == CP_UTF8;
    const std::wstring wideName = window_test::UniqueClassName(L"Gr\u00fc\u00dfe");
    std::string narrowName;
    for (wchar_t c : wideName) {
        if (c == L'\u00fc') {
            narrowName += utf8 ? "\xc3\xbc" : "\xfc";
        } else if (c == L'\u00df') {
            narrowName += utf8 ? "\xc3\x9f" : "\xdf";
        } else {
            // This cast keeps the character intact only for ASCII, so any other letter put into
            // the name needs a branch above.
            narrowName += static_cast<char>(c);
        }
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = &window_test::LoggingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = wideName.c_str();
    // The class is registered under the wide name and looked up below by the narrow one, so
    // creation succeeds only if the conversion yields the same name.
    ASSERT_NE(RegisterClassW(&wc), 0);

    HWND hwnd = CreateWindowExA(0, narrowName.c_str(), "", WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(hwnd, nullptr) << "error " << GetLastError();
    // The window has to go before its class, since unregistering fails while a window of the class
    // exists.
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassW(wideName.c_str(), GetModuleHandleW(nullptr)));
}

TEST_F(WindowLifecycle, CloseDefaultsToDestroying) {
    ScopedClass windowClass;
    HWND hwnd = windowClass.Create();
    // SendMessageW returns after the procedure has handled the message, so the result can be
    // checked at once without a message loop.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

// WM_SHOWWINDOW comes only with a change of visibility, and before it: the
// procedure still sees the window as it was.
TEST_F(WindowLifecycle, ShowWindowSendsShowWindowBeforeEachChangeOfVisibility) {
    struct Seen {
        WPARAM show;
        bool visibleThen;
    };
    static std::vector<Seen> seen;
    struct Proc {
        static LRESULT CALLBACK Call(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
            if (msg == WM_SHOWWINDOW) {
                // The style is read inside the handler, because once ShowWindow returns it would
                // show the new state.
                const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
                seen.push_back({w, (style & WS_VISIBLE) != 0});
            }
            return DefWindowProcW(hwnd, msg, w, l);
        }
    };
    struct Row {
        int command;
        bool wasVisible;
        bool sends;
    };
    // The order matters: each row starts from the visibility the row before it left. The window
    // goes from hidden to shown, stays shown, is hidden, and stays hidden.
    const Row rows[] = {
        {SW_SHOW, false, true},
        {SW_SHOW, true, false},
        {SW_HIDE, true, true},
        {SW_HIDE, false, false},
    };
    ScopedClass windowClass(&Proc::Call);
    // Created without WS_VISIBLE, so the window starts hidden as the first row expects.
    HWND hwnd = windowClass.Create(nullptr, 10, 10, WS_POPUP);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "command " << row.command << ", was visible " << row.wasVisible);
        seen.clear();
        // ShowWindow returns whether the window was visible before, not whether the call
        // succeeded.
        EXPECT_EQ(ShowWindow(hwnd, row.command) != FALSE, row.wasVisible);
        if (!row.sends) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        // This must stop the test on failure, since the next lines read the first element.
        ASSERT_EQ(seen.size(), 1U);
        EXPECT_EQ(seen[0].show != FALSE, row.command != SW_HIDE);
        // For the SW_HIDE row that sends, show is FALSE while the style still has WS_VISIBLE,
        // which proves the message came before the change.
        EXPECT_EQ(seen[0].visibleThen, row.wasVisible);
    }
    DestroyWindow(hwnd);
}

}  // namespace
