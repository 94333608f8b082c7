// Frames drawn into a stand-in window: the test pattern, the burned-in time,
// the digital zoom, and what ends the drawing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/win32/surface.h"
#include "platform/win32/win32.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;
using win32_standin::SurfaceCopy;

constexpr int kWidth = 240;
constexpr int kHeight = 120;

class VidrexSdkRender : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(window_, nullptr); }
    void TearDown() override { device.vidrex.reset(); }

    Vidrex& V() { return *device.vidrex.get(); }
    LONG Control(LONG command) {
        LONG out = 0;
        return V().PlayControl(command, 1, out, 1, nullptr);
    }
    // Opens channel 1 at the first frame of a recording and holds it there.
    void OpenPaused() {
        LONG out = 0;
        ASSERT_EQ(V().OpenArchive(1, "2024-03-07 13:00:00", out, 1, nullptr), kOk);
        ASSERT_EQ(Control(kCommandPrevFrame), kOk);
    }
    SurfaceCopy Surface() const { return testWindow_.Surface(); }
    // Waits until two copies in a row are equal and satisfy `condition`: a
    // whole frame, not one being drawn.
    SurfaceCopy SettledSurface(const std::function<bool(const SurfaceCopy&)>& condition) {
        SurfaceCopy settled;
        SurfaceCopy previous;
        EXPECT_TRUE(WaitUntil([&] {
            SurfaceCopy now = Surface();
            const bool same = now.pixels == previous.pixels;
            previous = now;
            if (same && condition(now)) {
                settled = now;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return false;
        }));
        return settled;
    }
    static std::size_t PixelIndex(const SurfaceCopy& s, int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
               static_cast<std::size_t>(x);
    }
    static std::set<std::uint32_t> Colours(const SurfaceCopy& s, const RECT& area) {
        std::set<std::uint32_t> colours;
        for (LONG y = area.top; y < area.bottom; ++y) {
            for (LONG x = area.left; x < area.right; ++x) {
                colours.insert(s.pixels[PixelIndex(s, x, y)]);
            }
        }
        return colours;
    }
    static bool SameRegion(const SurfaceCopy& a, const SurfaceCopy& b, const RECT& area) {
        for (LONG y = area.top; y < area.bottom; ++y) {
            for (LONG x = area.left; x < area.right; ++x) {
                const std::size_t i = PixelIndex(a, x, y);
                if (a.pixels[i] != b.pixels[i]) {
                    return false;
                }
            }
        }
        return true;
    }
    static bool Drawn(const SurfaceCopy& s) {
        return Colours(s, RECT{0, 0, s.width, s.height}).size() > 7;
    }

    ScopedDeviceFile file;
    TestWindow testWindow_{kWidth, kHeight};
    Connected device;  // after the window: the library lets go of it first
    HWND window_ = testWindow_.Handle();
};

TEST_F(VidrexSdkRender, OpenStreamDrawsTheFrameWithItsTimeBurnedIn) {
    ASSERT_EQ(V().SetDisplayWindow(window_), kOk);
    OpenPaused();
    const SurfaceCopy first = SettledSurface(Drawn);
    ASSERT_EQ(first.width, kWidth);
    ASSERT_EQ(first.height, kHeight);
    // Seven colour bars across the top.
    EXPECT_EQ(Colours(first, RECT{0, kHeight / 3, kWidth, kHeight / 3 + 1}).size(), 7U);

    // One second later: the seconds of the burned-in time (lower left, right
    // of the middle) change, the channel text (upper left) does not.
    for (int i = 0; i < kArchiveFramesPerSecond; ++i) {
        ASSERT_EQ(Control(kCommandNextFrame), kOk);
    }
    const SurfaceCopy second =
        SettledSurface([&](const SurfaceCopy& s) { return s.pixels != first.pixels; });
    EXPECT_FALSE(SameRegion(first, second,
                            RECT{kWidth * 2 / 5, kHeight * 5 / 6, kWidth * 11 / 20, kHeight}));
    EXPECT_TRUE(SameRegion(first, second, RECT{0, 0, kWidth / 8, kHeight / 8}));
}

TEST_F(VidrexSdkRender, DigitalZoomMagnifiesAboutTheCentre) {
    ASSERT_EQ(V().SetDisplayWindow(window_), kOk);
    OpenPaused();
    const SurfaceCopy plain = SettledSurface(Drawn);
    ASSERT_EQ(V().SetDigitalZoom(80), kOk);
    const SurfaceCopy zoomed =
        SettledSurface([&](const SurfaceCopy& s) { return s.pixels != plain.pixels; });
    // Eight times magnified, the top row shows only the middle bar.
    const auto row = Colours(zoomed, RECT{0, 0, kWidth, 1});
    ASSERT_EQ(row.size(), 1U);
    EXPECT_EQ(*row.begin(),
              plain.pixels[static_cast<std::size_t>(kHeight / 3 * kWidth + kWidth / 2)]);
}

TEST_F(VidrexSdkRender, DrawingEndsWithTheWindowOrTheStream) {
    int notAWindow = 0;
    EXPECT_EQ(V().SetDisplayWindow(reinterpret_cast<HWND>(&notAWindow)), kInvalidWindow);
    ASSERT_EQ(V().SetDisplayWindow(window_), kOk);
    OpenPaused();
    SettledSurface(Drawn);

    // Detached: what the host draws stays.
    ASSERT_EQ(V().SetDisplayWindow(nullptr), kOk);
    HDC dc = GetDC(window_);
    const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, black);
    ReleaseDC(window_, dc);
    DeleteObject(black);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Colours(Surface(), RECT{0, 0, kWidth, kHeight}).size(), 1U);

    // A destroyed window is let go; the stream goes on.
    ASSERT_EQ(V().SetDisplayWindow(window_), kOk);
    SettledSurface(Drawn);
    ASSERT_TRUE(DestroyWindow(window_));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(V().GetPlayState(), kPaused);
}

}  // namespace
}  // namespace vidrexsdk_test
