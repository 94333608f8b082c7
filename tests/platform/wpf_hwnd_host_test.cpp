// The window host base: building, message routing, and DestroyWindowCore
// exactly once whichever way the window goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32.h"
#include "platform/wpf/wpf.h"
#include "window_test_support.h"

namespace {

using window_test::MessageLog;
using window_test::MessageName;
using window_test::ScopedClass;
using Lines = std::vector<std::string>;

class TestHost : public wpf::HwndHost {
  public:
    explicit TestHost(const ScopedClass& windowClass) : windowClass_(windowClass) {}
    ~TestHost() override {
        if (disposeInDestructor) {
            Dispose();
        }
    }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    bool disposeInDestructor = true;
    bool destroyInCore = true;
    // Off the window's thread, post the destruction to it instead.
    bool destroyOnOwnThread = false;
    bool buildNothing = false;
    UINT handledMessage = 0;
    int builds = 0;
    int coreDestroys = 0;
    bool windowAliveInCore = false;
    HWND parentSeen = nullptr;
    // Runs as BuildWindowCore's last step, as a control starts its timers.
    std::function<void()> startInCore;

  protected:
    wpf::HandleRef BuildWindowCore(wpf::HandleRef hwndParent) override {
        ++builds;
        parentSeen = hwndParent.handle;
        if (buildNothing) {
            return wpf::HandleRef(this, nullptr);
        }
        HWND hwnd = windowClass_.Create(hwndParent.handle);
        MessageLog::Instance().Name(hwnd, "hosted");
        if (startInCore) {
            startInCore();
        }
        return wpf::HandleRef(this, hwnd);
    }
    void DestroyWindowCore(wpf::HandleRef hwnd) override {
        ++coreDestroys;
        MessageLog::Instance().Add("core", hwnd.handle, WM_NULL);
        windowAliveInCore = IsWindow(hwnd.handle) != FALSE;
        if (destroyOnOwnThread &&
            GetWindowThreadProcessId(hwnd.handle, nullptr) != GetCurrentThreadId()) {
            PostMessageW(hwnd.handle, WM_CLOSE, 0, 0);
        } else if (destroyInCore) {
            DestroyWindow(hwnd.handle);
        }
    }
    LRESULT WndProc(HWND hwnd, int msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        MessageLog::Instance().Add("host", hwnd, static_cast<UINT>(msg));
        if (handledMessage != 0 && static_cast<UINT>(msg) == handledMessage) {
            handled = true;
            return 99;
        }
        return HwndHost::WndProc(hwnd, msg, wParam, lParam, handled);
    }

  private:
    const ScopedClass& windowClass_;
};

class HwndHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent = windowClass.Create();
        log.Clear();
    }
    void TearDown() override {
        if (IsWindow(parent)) {
            DestroyWindow(parent);
        }
    }
    MessageLog& log = MessageLog::Instance();
    ScopedClass windowClass;
    HWND parent = nullptr;
};

TEST_F(HwndHostTest, BuildWindowBuildsOnceUnderTheParent) {
    TestHost host(windowClass);
    EXPECT_EQ(host.Handle(), nullptr);
    HWND hwnd = host.BuildWindow(parent);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(host.Handle(), hwnd);
    EXPECT_EQ(host.parentSeen, parent);
    EXPECT_EQ(GetParent(hwnd), parent);
    EXPECT_EQ(host.BuildWindow(parent), hwnd);
    EXPECT_EQ(host.builds, 1);
}

TEST_F(HwndHostTest, MessagesReachTheHostFirstAndTheWindowUnlessHandled) {
    TestHost host(windowClass);
    host.handledMessage = WM_USER + 1;
    HWND hwnd = host.BuildWindow(parent);
    log.Clear();
    log.Name(hwnd, "hosted");
    log.Name(parent, "parent");

    // Unhandled, the wheel reaches the window's procedure, whose default
    // passes it on to the parent.
    EXPECT_EQ(SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 1, 0, 0), 99);
    EXPECT_EQ(log.Lines(),
              (Lines{"host:hosted:WM_MOUSEWHEEL", "proc:hosted:WM_MOUSEWHEEL",
                     "proc:parent:WM_MOUSEWHEEL", "host:hosted:" + MessageName(WM_USER + 1)}));
}

TEST_F(HwndHostTest, DisposeDestroysTheWindowThroughTheCoreOnce) {
    TestHost host(windowClass);
    HWND hwnd = host.BuildWindow(parent);
    log.Clear();
    log.Name(hwnd, "hosted");

    host.Dispose();
    EXPECT_EQ(host.coreDestroys, 1);
    EXPECT_TRUE(host.windowAliveInCore);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(host.Handle(), nullptr);
    EXPECT_TRUE(host.IsDisposed());
    // The core's own DestroyWindow still routes the destruction messages
    // (Win32 also tells the parent, WM_PARENTNOTIFY, which is not the point).
    EXPECT_EQ(log.Only({WM_NULL, WM_DESTROY, WM_NCDESTROY}),
              (Lines{"core:hosted:WM_NULL", "host:hosted:WM_DESTROY", "proc:hosted:WM_DESTROY",
                     "host:hosted:WM_NCDESTROY", "proc:hosted:WM_NCDESTROY"}));
    host.Dispose();
    EXPECT_EQ(host.coreDestroys, 1);
}

TEST_F(HwndHostTest, DestroyFromOutsideCallsTheCoreOnceWhileTheWindowExists) {
    struct Case {
        const char* name;
        bool destroyParent;
    };
    for (const Case c : {Case{"the window itself", false}, Case{"its parent", true}}) {
        SCOPED_TRACE(c.name);
        if (!IsWindow(parent)) {
            parent = windowClass.Create();
        }
        TestHost host(windowClass);
        HWND hwnd = host.BuildWindow(parent);
        ASSERT_TRUE(DestroyWindow(c.destroyParent ? parent : hwnd));
        EXPECT_EQ(host.coreDestroys, 1);
        EXPECT_TRUE(host.windowAliveInCore);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(host.Handle(), nullptr);
        host.Dispose();
        EXPECT_EQ(host.coreDestroys, 1);
    }
}

TEST_F(HwndHostTest, AWindowTheCoreLeavesAliveIsUnhooked) {
    TestHost host(windowClass);
    host.destroyInCore = false;
    HWND hwnd = host.BuildWindow(parent);
    host.Dispose();
    EXPECT_EQ(host.coreDestroys, 1);
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(host.Handle(), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&window_test::LoggingProc));

    log.Clear();
    log.Name(hwnd, "hosted");
    DestroyWindow(hwnd);
    EXPECT_EQ(host.coreDestroys, 1);
    EXPECT_EQ(log.Only({WM_DESTROY, WM_NCDESTROY}),
              (Lines{"proc:hosted:WM_DESTROY", "proc:hosted:WM_NCDESTROY"}));
}

TEST_F(HwndHostTest, NoWindowBuiltMeansNoCoreDestroy) {
    TestHost host(windowClass);
    host.buildNothing = true;
    EXPECT_EQ(host.BuildWindow(parent), nullptr);
    EXPECT_EQ(host.Handle(), nullptr);
    host.Dispose();
    EXPECT_EQ(host.coreDestroys, 0);
}

TEST_F(HwndHostTest, AHostDestroyedWithoutDisposeNoLongerSeesItsWindow) {
    HWND hwnd = nullptr;
    {
        TestHost host(windowClass);
        host.disposeInDestructor = false;
        hwnd = host.BuildWindow(parent);
    }
    ASSERT_TRUE(IsWindow(hwnd));
    log.Clear();
    log.Name(hwnd, "hosted");
    SendMessageW(hwnd, WM_USER, 0, 0);
    DestroyWindow(hwnd);
    EXPECT_EQ(log.Only({WM_USER, WM_DESTROY, WM_NCDESTROY}),
              (Lines{"proc:hosted:WM_USER", "proc:hosted:WM_DESTROY", "proc:hosted:WM_NCDESTROY"}));
}

// A thread that BuildWindowCore starts may dispose the control (a timer's
// handler whose host disposes the player from its callback), even before
// BuildWindow has published the window: the teardown must see the window
// and end it once. Only the window's own thread may destroy it, so the
// teardown off that thread hands the destruction to it (a posted WM_CLOSE),
// and the window goes once its thread takes its messages. The thread
// sanitizer build reports the handle written after that thread started and
// read by it unordered.
TEST_F(HwndHostTest, ADisposeFromAThreadTheCoreStartedSeesThePublishedWindow) {
    TestHost host(windowClass);
    host.destroyOnOwnThread = true;
    std::thread disposer;
    host.startInCore = [&host, &disposer] { disposer = std::thread([&host] { host.Dispose(); }); };
    HWND hwnd = host.BuildWindow(parent);
    disposer.join();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(host.coreDestroys, 1);
    EXPECT_TRUE(host.windowAliveInCore);
    EXPECT_EQ(host.Handle(), nullptr);
    EXPECT_TRUE(host.IsDisposed());

    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
