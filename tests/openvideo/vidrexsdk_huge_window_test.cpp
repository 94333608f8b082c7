// A window as large as Win32 allows: the library paints its top-left corner
// up to the largest picture it makes, never a frame of the window's size
// (32767 by 32767 pixels would be 4 GiB a frame). Reads pixels beyond the
// screen, which only the stand-in's surface keeps.
#include <gtest/gtest.h>

#include "hostkit/wait_until.h"
#include "platform/win32/win32.h"
#include "present/window_presenter.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

TEST(VidrexSdkHugeWindow, IsPaintedOnlyUpToTheLargestPicture) {
    ScopedDeviceFile file;
    TestWindow testWindow(64, 64);
    Connected device;
    const HWND window = testWindow.Handle();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(MoveWindow(window, 0, 0, 100000, 100000, FALSE), FALSE);
    RECT client{};
    ASSERT_NE(GetClientRect(window, &client), FALSE);
    ASSERT_GT(client.right, kMaxPaintedWidth);
    ASSERT_GT(client.bottom, kMaxPaintedHeight);

    HDC dc = GetDC(window);
    const int row = kMaxPaintedHeight / 3;  // across the colour bars
    const COLORREF inside = GetPixel(dc, kMaxPaintedWidth - 8, row);
    const COLORREF beyond = GetPixel(dc, kMaxPaintedWidth + 8, row);
    const COLORREF below = GetPixel(dc, 8, kMaxPaintedHeight + 8);

    ASSERT_EQ(device.vidrex->SetDisplayWindow(window), kOk);
    LONG out = 0;
    ASSERT_EQ(device.vidrex->OpenArchive(1, "2024-03-07 13:00:00", out, 1, nullptr), kOk);
    EXPECT_TRUE(
        hostkit::WaitUntil([&] { return GetPixel(dc, kMaxPaintedWidth - 8, row) != inside; },
                           std::chrono::seconds(30)))
        << "the picture never reached the right edge of the largest picture";
    EXPECT_EQ(GetPixel(dc, kMaxPaintedWidth + 8, row), beyond);
    EXPECT_EQ(GetPixel(dc, 8, kMaxPaintedHeight + 8), below);
    ASSERT_EQ(device.vidrex->SetDisplayWindow(nullptr), kOk);
    ReleaseDC(window, dc);
}

}  // namespace
}  // namespace vidrexsdk_test
