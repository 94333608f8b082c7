// Drawing on window surfaces: the class brush on erase, pixels, fills, DIB
// blits, and drawing from another thread while the host reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/win32/surface.h"
#include "platform/win32/win32.h"
#include "window_test_support.h"

namespace {

using window_test::kUntouched;
using window_test::MessageLog;
using window_test::ScopedClass;

// The tests draw on a window's surface through GDI calls and read the result back in two ways:
// GetPixel on a device context, and CopyWindowSurface, which hands over the whole surface as one
// pixel array. Fixture tests register a class, create a window, draw, check and destroy the window
// again. Colours come in two layouts: a COLORREF keeps red in its lowest byte, while DIB and
// copied pixels are 0x00RRGGBB. Pixels that nothing has painted read as black, which the tests use
// to tell untouched areas from drawn ones.
constexpr COLORREF kBackground = RGB(41, 41, 41);

// A brush for the test's class, deleted after the class is gone.
struct Brush {
    explicit Brush(COLORREF color) : handle(CreateSolidBrush(color)) {}
    ~Brush() { DeleteObject(handle); }
    // Copying is deleted because two owners would delete the same handle twice.
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    HBRUSH handle;
};

class Surface : public ::testing::Test {
  protected:
    // The log is one shared instance, so lines from an earlier test would otherwise show up in
    // this one's comparison.
    void SetUp() override { MessageLog::Instance().Clear(); }
    // Takes and releases its own device context for each read. The colour is fetched before the
    // release, since a released context only yields CLR_INVALID.
    static COLORREF PixelAt(HWND hwnd, int x, int y) {
        HDC dc = GetDC(hwnd);
        const COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return color;
    }
    // As a fixture member it is destroyed after the test body's locals, so the class registered
    // there is gone before its brush is deleted.
    Brush brush{kBackground};
};

TEST_F(Surface, EraseBackgroundFillsTheClientAreaWithTheClassBrush) {
    ScopedClass windowClass(&window_test::LoggingProc, brush.handle);
    HWND hwnd = windowClass.Create(nullptr, 8, 6);
    HDC dc = GetDC(hwnd);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), hwnd);
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 0));  // not visible: never erased

    // The hidden window gets no erase by itself, so the message is sent by hand, with the device
    // context to paint in wParam. The result 1 says that the background was erased.
    EXPECT_EQ(SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    // The first and the last pixel of the 8 x 6 client area, and one inside.
    for (auto [x, y] : {std::pair{0, 0}, {7, 5}, {3, 2}}) {
        EXPECT_EQ(GetPixel(dc, x, y), kBackground) << "at " << x << "," << y;
    }
    SetLastError(kUntouched);
    // Valid columns are 0 to 7 here, so x = 8 is the first one outside.
    EXPECT_EQ(GetPixel(dc, 8, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 0, -1), CLR_INVALID);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // released
    DestroyWindow(hwnd);
}

TEST_F(Surface, WithoutABrushEraseDoesNothing) {
    ScopedClass windowClass(&DefWindowProcW, nullptr);
    HWND hwnd = windowClass.Create(nullptr, 2, 2);
    // With no class brush to paint with, the default procedure answers 0, meaning not erased.
    EXPECT_EQ(SendMessageW(hwnd, WM_ERASEBKGND, 0, 0), 0);
    DestroyWindow(hwnd);
}

TEST_F(Surface, AVisibleWindowIsErasedWhenCreatedAndResizedWithRepaint) {
    ScopedClass windowClass(&window_test::LoggingProc, brush.handle);
    HWND parent = windowClass.Create();
    HWND child = windowClass.Create(parent, 4, 4, WS_VISIBLE);
    EXPECT_EQ(PixelAt(child, 3, 3), kBackground);

    // Drops what creation logged, so that the comparison below sees only the messages of the
    // resize.
    MessageLog::Instance().Clear();
    MessageLog::Instance().Name(child, "child");
    ASSERT_TRUE(MoveWindow(child, 0, 0, 10, 5, TRUE));
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 10);
    EXPECT_EQ(client.bottom, 5);
    // The last pixel of the new 10 x 5 area lies outside the old 4 x 4 one, so its colour shows
    // that the erase covered the growth.
    EXPECT_EQ(PixelAt(child, 9, 4), kBackground);
    // No message loop runs in between, so all three messages must have been delivered before
    // MoveWindow returned, and in this order.
    EXPECT_EQ(MessageLog::Instance().Lines(),
              (std::vector<std::string>{"proc:child:WM_SIZE", "proc:child:WM_ERASEBKGND",
                                        "proc:child:WM_PAINT"}));

    // Without repaint the new area stays as it was.
    ASSERT_TRUE(MoveWindow(child, 0, 0, 12, 5, FALSE));
    // Growing from 10 to 12 columns adds columns 10 and 11, which stay black, while column 9 keeps
    // its earlier erase.
    EXPECT_EQ(PixelAt(child, 11, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(child, 9, 0), kBackground);
    DestroyWindow(parent);
}

TEST_F(Surface, SkippingEraseInTheProcedureKeepsWhatWasDrawn) {
    struct Proc {
        static LRESULT CALLBACK Call(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
            // Answering WM_ERASEBKGND here keeps it from DefWindowProcW, which would paint the
            // class brush over the drawing.
            return msg == WM_ERASEBKGND ? 0 : DefWindowProcW(hwnd, msg, w, l);
        }
    };
    ScopedClass windowClass(&Proc::Call, brush.handle);
    HWND hwnd = windowClass.Create(nullptr, 3, 3, WS_VISIBLE);
    HDC dc = GetDC(hwnd);
    EXPECT_EQ(SetPixel(dc, 1, 1, RGB(200, 10, 20)), RGB(200, 10, 20));
    // TRUE asks for an erase, which the procedure above declines, so the pixel must survive.
    InvalidateRect(hwnd, nullptr, TRUE);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(200, 10, 20));
    EXPECT_EQ(SetPixel(dc, 3, 1, RGB(1, 1, 1)), CLR_INVALID);
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);
}

TEST_F(Surface, FillRectIsClippedToTheSurface) {
    ScopedClass windowClass(&DefWindowProcW);
    HWND hwnd = windowClass.Create(nullptr, 4, 4);
    HDC dc = GetDC(hwnd);
    Brush red(RGB(255, 0, 0));
    // Left 2, top -3, right 9, bottom 2, with right and bottom exclusive. Clipped to the 4 x 4
    // surface this leaves columns 2 to 3 and rows 0 to 1, so (1, 1) lies just left of the fill and
    // (3, 2) just below it.
    const RECT rect{2, -3, 9, 2};
    EXPECT_NE(FillRect(dc, &rect, red.handle), 0);
    EXPECT_EQ(GetPixel(dc, 3, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 3, 2), RGB(0, 0, 0));

    HBRUSH deleted = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(DeleteObject(deleted));
    SetLastError(kUntouched);
    EXPECT_EQ(FillRect(dc, &rect, deleted), 0);
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);
}

TEST(Brushes, DeleteObjectFailsForAnUnknownOrDeletedHandle) {
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    ASSERT_NE(brush, nullptr);
    EXPECT_TRUE(DeleteObject(brush));
    SetLastError(kUntouched);
    // The handle value is unchanged but no longer names an object, so the second delete fails and
    // sets the error.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(DeleteObject(nullptr));
}

// A 3 x 2 DIB with distinct pixels; row r, column c holds 0x00RRGGBB of
// (r * 16 + c + 1).
std::vector<std::uint32_t> Rows() {
    // Rows are listed in storage order. Whether the first one is the top or the bottom of the
    // picture depends on the sign of the height given to Info.
    return {0x01, 0x02, 0x03, 0x11, 0x12, 0x13};
}

// Describes an uncompressed 32-bit DIB. A negative height means the rows are stored top-down, a
// positive one bottom-up. At four bytes a pixel, rows need no padding, so a plain vector of pixels
// matches the layout.
BITMAPINFO Info(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TEST_F(Surface, DibBlitsPlaceTopDownAndBottomUpRowsAndClip) {
    struct Case {
        const char* name;
        LONG dibHeight;
        int xDest, yDest;
        // Expected pixel values at (x, y) of a 4 x 3 surface; 0 = untouched.
        std::uint32_t expected[3][4];
    };
    // At (-1, -1) the first row and first column fall outside, so 0x12 and 0x13 land on (0, 0) and
    // (1, 0). At (2, 2) only the pixels 1 and 2 of the first row still fit.
    static const Case cases[] = {
        {"top-down at origin", -2, 0, 0, {{1, 2, 3, 0}, {0x11, 0x12, 0x13, 0}, {0, 0, 0, 0}}},
        {"bottom-up at origin", 2, 0, 0, {{0x11, 0x12, 0x13, 0}, {1, 2, 3, 0}, {0, 0, 0, 0}}},
        {"clipped right and bottom", -2, 2, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 2}}},
        {"clipped left and top", -2, -1, -1, {{0x12, 0x13, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    ScopedClass windowClass(&DefWindowProcW);
    const std::vector<std::uint32_t> bits = Rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so that a 0 in the table really means untouched and not
        // left over from the case before.
        HWND hwnd = windowClass.Create(nullptr, 4, 3);
        HDC dc = GetDC(hwnd);
        const BITMAPINFO info = Info(3, c.dibHeight);
        // The result counts the scan lines handed over, so it is 2 even where clipping leaves just
        // one of them visible.
        EXPECT_EQ(SetDIBitsToDevice(dc, c.xDest, c.yDest, 3, 2, 0, 0, 0, 2, bits.data(), &info,
                                    DIB_RGB_COLORS),
                  2);
        win32_standin::SurfaceCopy copy;
        ASSERT_TRUE(win32_standin::CopyWindowSurface(hwnd, copy));
        ASSERT_EQ(copy.width, 4);
        ASSERT_EQ(copy.height, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                // The copy is row by row without gaps: (2, 2) is index 2 * 4 + 2 = 10. The size
                // checks above keep this index in range.
                EXPECT_EQ(copy.pixels[static_cast<std::size_t>(y * 4 + x)], c.expected[y][x])
                    << "at " << x << "," << y;
            }
        }
        ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
    }
}

TEST_F(Surface, DibPixelsReadBackAsTheirColour) {
    ScopedClass windowClass(&DefWindowProcW);
    HWND hwnd = windowClass.Create(nullptr, 1, 1);
    HDC dc = GetDC(hwnd);
    const std::uint32_t pixel = 0xFF102030;  // the unused byte is not kept
    const BITMAPINFO info = Info(1, -1);
    ASSERT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 0, 0, 1, &pixel, &info, DIB_RGB_COLORS), 1);
    // The bytes change order on the way: the DIB's 0x102030 has red 0x10 on top, while the
    // COLORREF holds the same colour as 0x302010.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x10, 0x20, 0x30));
    win32_standin::SurfaceCopy copy;
    ASSERT_TRUE(win32_standin::CopyWindowSurface(hwnd, copy));
    EXPECT_EQ(copy.pixels.at(0), 0x00102030U);

    BITMAPINFO wrongDepth = Info(1, -1);
    wrongDepth.bmiHeader.biBitCount = 24;
    SetLastError(kUntouched);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 0, 0, 1, &pixel, &wrongDepth, DIB_RGB_COLORS),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);

    win32_standin::SurfaceCopy gone;
    SetLastError(kUntouched);
    EXPECT_FALSE(win32_standin::CopyWindowSurface(hwnd, gone));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// This process's resident memory, from the kernel's count.
long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A host may size a window far beyond any screen: the window still works to
// its farthest pixel, and memory follows what is painted, not the size.
TEST_F(Surface, AHugeWindowCostsWhatIsPaintedOnItNotItsSize) {
    ScopedClass windowClass(&window_test::LoggingProc, brush.handle);
    HWND hwnd = windowClass.Create(nullptr, 16, 16, WS_VISIBLE);
    const long long before = ResidentBytes();

    ASSERT_TRUE(MoveWindow(hwnd, 0, 0, 100000, 100000, TRUE));  // erased with the brush
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    // The requested 100000 is cut to 32767, so the last valid coordinate is 32766.
    ASSERT_EQ(client.right, 32767);
    ASSERT_EQ(client.bottom, 32767);
    HDC dc = GetDC(hwnd);
    constexpr int kFrame = 300;  // a frame in the far corner, across tiles
    const std::vector<std::uint32_t> frame(std::size_t{kFrame} * kFrame, 0x00123456U);
    const BITMAPINFO info = Info(kFrame, -kFrame);
    // The frame starts at 32767 - 300 = 32467 and ends exactly on the last pixel. Column 32466,
    // checked below, is the first one left of it and must still show the brush.
    EXPECT_EQ(SetDIBitsToDevice(dc, 32767 - kFrame, 32767 - kFrame, kFrame, kFrame, 0, 0, 0, kFrame,
                                frame.data(), &info, DIB_RGB_COLORS),
              kFrame);
    EXPECT_EQ(GetPixel(dc, 32766, 32766), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(GetPixel(dc, 32767 - kFrame, 32767 - kFrame), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(GetPixel(dc, 32766 - kFrame, 32766), kBackground);
    EXPECT_EQ(GetPixel(dc, 16000, 16000), kBackground);
    EXPECT_EQ(GetPixel(dc, 0, 0), kBackground);
    const long long grown = ResidentBytes() - before;
    EXPECT_LT(grown, 64LL << 20) << "the window's pixels took " << (grown >> 20) << " MiB";

    // A copy holds every pixel at once (4 GiB here): refused.
    win32_standin::SurfaceCopy copy;
    SetLastError(kUntouched);
    EXPECT_FALSE(win32_standin::CopyWindowSurface(hwnd, copy));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);

    // Shrunk and grown again, what it grows into starts black.
    ASSERT_TRUE(MoveWindow(hwnd, 0, 0, 200, 200, FALSE));
    ASSERT_TRUE(MoveWindow(hwnd, 0, 0, 32767, 32767, FALSE));
    // Shrinking to 200 x 200 discarded the frame in the corner, and growing must not bring it
    // back. Pixel (199, 199) is the last one that was kept throughout.
    EXPECT_EQ(GetPixel(dc, 32766, 32766), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 199, 199), kBackground);
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);
}

TEST_F(Surface, ADeviceContextDiesWithItsWindow) {
    ScopedClass windowClass(&DefWindowProcW);
    HWND hwnd = windowClass.Create(nullptr, 2, 2);
    HDC dc = GetDC(hwnd);
    DestroyWindow(hwnd);
    // The context was not released, yet it no longer leads to a window, and both reading and
    // drawing through it fail.
    EXPECT_EQ(WindowFromDC(dc), nullptr);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(1, 1, 1)), CLR_INVALID);
}

// A render thread blits whole frames while this thread resizes the window
// and reads pixels back; every read must see one whole frame colour (or the
// unpainted black of a freshly grown area), never a torn or freed surface.
TEST_F(Surface, DrawingFromAnotherThreadWhileTheHostReadsAndResizes) {
    ScopedClass windowClass(&DefWindowProcW);
    HWND hwnd = windowClass.Create(nullptr, 16, 16);
    std::atomic<bool> stop{false};
    std::thread renderer([&] {
        std::vector<std::uint32_t> frame(std::size_t{16} * 16);
        const BITMAPINFO info = Info(16, -16);
        for (std::uint32_t n = 0; !stop.load(); ++n) {
            std::fill(frame.begin(), frame.end(), (n % 2 == 0) ? 0x00AA0000U : 0x0000AA00U);
            HDC dc = GetDC(hwnd);
            SetDIBitsToDevice(dc, 0, 0, 16, 16, 0, 0, 0, 16, frame.data(), &info, DIB_RGB_COLORS);
            ReleaseDC(hwnd, dc);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Widths run from 8 to 16 and heights from 8 to 14, so a 16 x 16 frame covers the window
        // at every size and each blit replaces all of its pixels.
        MoveWindow(hwnd, 0, 0, 8 + i % 9, 8 + i % 7, FALSE);
        win32_standin::SurfaceCopy copy;
        ASSERT_TRUE(win32_standin::CopyWindowSurface(hwnd, copy));
        ASSERT_EQ(copy.pixels.size(),
                  static_cast<std::size_t>(copy.width) * static_cast<std::size_t>(copy.height));
        // Stays 0 until the first painted pixel fixes the colour, after which the rest of this
        // copy must match it or be black.
        std::uint32_t frameColour = 0;
        for (std::uint32_t p : copy.pixels) {
            ASSERT_TRUE(p == 0x00AA0000U || p == 0x0000AA00U || p == 0) << std::hex << p;
            if (p != 0 && frameColour == 0) {
                frameColour = p;
            }
            ASSERT_TRUE(p == 0 || p == frameColour) << "torn frame: " << std::hex << p;
        }
    }
    stop = true;
    // The renderer uses this function's locals by reference and draws on the window, so it has to
    // end before either goes away.
    renderer.join();
    DestroyWindow(hwnd);
}

}  // namespace
