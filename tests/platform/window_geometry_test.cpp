// Window sizes and positions: whatever a host asks for, a window keeps what
// Win32 keeps, 0..32767 pixels a side.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/win32.h"
#include "window_test_support.h"

namespace {

using window_test::ScopedClass;

RECT ClientOf(HWND window) {
    RECT client{-1, -1, -1, -1};
    EXPECT_TRUE(GetClientRect(window, &client));
    return client;
}

TEST(WindowGeometry, SizesAreClampedAsWin32ClampsThem) {
    ScopedClass windowClass(&DefWindowProcW);
    struct Row {
        const char* name;
        int width;
        int height;
        LONG expectedWidth;
        LONG expectedHeight;
    };
    static const Row rows[] = {
        {"ordinary", 640, 360, 640, 360},
        {"far beyond any screen", 100000, 100000, 32767, 32767},
        {"the largest int", 0x7FFFFFFF, 1, 32767, 1},
        {"negative", -5, -1, 0, 0},
    };
    // A pop-up window has no frame, so its client area is its whole size.
    HWND window = windowClass.Create(nullptr, 0, 0, WS_POPUP);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(MoveWindow(window, 0, 0, row.width, row.height, TRUE));
        const RECT moved = ClientOf(window);
        EXPECT_EQ(moved.right, row.expectedWidth);
        EXPECT_EQ(moved.bottom, row.expectedHeight);

        HWND created =
            CreateWindowExW(0, windowClass.name(), L"", WS_POPUP, 0, 0, row.width, row.height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(created, nullptr);
        const RECT made = ClientOf(created);
#if defined(_WIN32)
        // Wine's CreateWindowExW keeps what it is given and clamps only later
        // moves; the stand-in clamps creation too, so that no size a host
        // gives ever reaches a window's surface.
        const bool keptAsGiven =
            made.right == std::max(row.width, 0) && made.bottom == std::max(row.height, 0);
        if (keptAsGiven) {
            DestroyWindow(created);
            continue;
        }
#endif
        EXPECT_EQ(made.right, row.expectedWidth);
        EXPECT_EQ(made.bottom, row.expectedHeight);
        DestroyWindow(created);
    }
    DestroyWindow(window);
}

}  // namespace
