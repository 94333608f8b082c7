// The player's window: class registration, building and tearing down, the
// background and its pause during a wheel zoom.
#include "platform/win32/win32.h"
#include "player/host_text.h"
#include "player_fixture.h"

namespace player_test {
namespace {

using fakes::Kind;
using fakes::Recorder;
using TarvelMediaControl::isRedrawBg;
using TarvelMediaControl::LiveHostTexts;

// The colour the window is expected to show after a normal erase, compared for exact equality with
// the pixel read back.
constexpr COLORREF kBackground = RGB(41, 41, 41);
// Differs from the background, so one pixel tells whether an erase ran: marker still there means
// it was suppressed, background means it happened.
constexpr COLORREF kMarker = RGB(200, 10, 10);

// Runs the paint that an invalidation left pending, as the host's message
// loop would (the stand-in has painted already; Win32 paints on WM_PAINT).
void Repaint(HWND window) {
    // TRUE asks for the background to be erased as well; without it the marker could survive a
    // repaint even when nothing suppresses the erase.
    InvalidateRect(window, nullptr, TRUE);
    // Sends the pending WM_PAINT straight to the window procedure before returning, so the caller
    // can read pixels on the next line without pumping messages.
    UpdateWindow(window);
}

// Samples the point (3, 3), which lies inside the 16 by 16 area that Paint fills. The window must
// be visible and at least that large, or GetPixel returns CLR_INVALID instead of a colour.
COLORREF PixelOf(HWND window) {
    HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, 3, 3);
    ReleaseDC(window, dc);
    return pixel;
}

// Draws straight to the window's DC without invalidating anything, so the colour stays until a
// later erase covers it. FillRect leaves out the right and bottom edges, so pixels 0 to 15 are
// filled each way.
void Paint(HWND window, COLORREF color) {
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(color);
    RECT all = {0, 0, 16, 16};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

using PlayerWindowTest = PlayerFixture;

TEST_F(PlayerWindowTest, BuildStartsPlaybackAfterInitialisingAndTeardownReleasesEverything) {
    struct Case {
        const char* name;
        bool live;
        // Host texts the control holds from construction until teardown; an archive control holds
        // one more than a live one.
        std::size_t texts;
        std::vector<std::string> startLines;  // after the listener registration
    };
    const Case cases[] = {
        {"live",
         true,
         3,
         {"SetAudioSendVolumeLevel(100)", "SetAudioRcvVolumeLevel(100)", "SetAudioStream(1)",
          "OpenLive(3,out=0,1,ptr)"}},
        {"archive",
         false,
         4,
         {"SetAudioSendVolumeLevel(100)", "SetAudioRcvVolumeLevel(100)", "SetAudioStream(0)",
          "OpenArchive(3,\"2024-03-07 13:05:09\",out=0,1,ptr)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty record, so the counts and line lists below hold this
        // control's calls only.
        Recorder::Get().Reset();
        // Texts are counted relative to this baseline, so any that already exist don't disturb the
        // result.
        const std::size_t textsBefore = LiveHostTexts();
        TestPlayer& player = c.live ? MakeLive() : MakeArchive();
        EXPECT_EQ(LiveHostTexts(), textsBefore + c.texts);
        EXPECT_EQ(Recorder::Get().Count("SetDisplayWindow"), 0) << "no window before it is built";

        const HWND window = Build(player);
        ASSERT_NE(window, nullptr);
        // The handle's value changes from run to run; the alias lets the expected lines name it as
        // fixed text.
        Recorder::Get().Alias(window, "hwnd");
        EXPECT_EQ(GetParent(window), parent_);
        // The cast cuts the pointer-sized result to the 32 style bits. The comparison is exact, so
        // an added style bit fails as surely as a missing one.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), 0x50080000U);
        EXPECT_CALLS(std::vector<std::string>{"SetDisplayWindow(hwnd)"},
                     LinesOf("SetDisplayWindow"));
        // The last of OnInitialize's calls is the listener registration's
        // Op366; everything after it is the control's own start.
        EXPECT_CALLS(c.startLines, LinesAfter("Op366"));

        Drop(player);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(LiveHostTexts(), textsBefore);
        EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
        EXPECT_EQ(Recorder::Get().Live(Kind::Picture), 0);
        // The record still includes the build, so this demands exactly one attach followed by one
        // detach, with no repeats.
        const std::vector<std::string> attachedAndDetached = {"SetDisplayWindow(hwnd)",
                                                              "SetDisplayWindow(null)"};
        EXPECT_CALLS(attachedAndDetached, LinesOf("SetDisplayWindow"));
    }
}

TEST_F(PlayerWindowTest, ControlsShareOneClassThatGoesWithTheLastWindow) {
    TestPlayer& first = MakeLive();
    WNDCLASSW registered = {};
    // Succeeds before any Build call: constructing a control is enough to register the class.
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"PlaybackClass", &registered));
    EXPECT_EQ(registered.style, CS_VREDRAW | CS_HREDRAW);
    EXPECT_EQ(registered.lpfnWndProc, &TarvelMediaControl::WndProc);
    EXPECT_EQ(registered.cbClsExtra, 0);
    EXPECT_EQ(registered.cbWndExtra, 0);
    EXPECT_EQ(registered.hIcon, nullptr);
    // Handles can be compared because LoadCursorW returns the same shared handle for a system
    // cursor each time.
    EXPECT_EQ(registered.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_NE(registered.hbrBackground, nullptr);

    TestPlayer& second = MakeLive(4);
    WNDCLASSW afterSecond = {};
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"PlaybackClass", &afterSecond));
    EXPECT_EQ(afterSecond.hbrBackground, registered.hbrBackground) << "the first class stays";
    EXPECT_EQ(afterSecond.lpfnWndProc, registered.lpfnWndProc);

    const HWND firstWindow = Build(first);
    const HWND secondWindow = Build(second);
    ASSERT_NE(firstWindow, nullptr);
    ASSERT_NE(secondWindow, nullptr);

    Drop(first);
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_TRUE(ClassRegistered()) << "the second window still uses it";
    Drop(second);
    EXPECT_FALSE(ClassRegistered());

    // This control never gets a window, yet it registers the class afresh and its disposal removes
    // it again.
    TestPlayer& third = MakeLive();
    EXPECT_TRUE(ClassRegistered());
    Drop(third);
    EXPECT_FALSE(ClassRegistered());
}

TEST_F(PlayerWindowTest, AControlBuiltAfterAnotherWentStillGetsItsWindow) {
    TestPlayer& early = MakeLive();
    TestPlayer& late = MakeLive(4);
    ASSERT_NE(Build(early), nullptr);
    Drop(early);
    EXPECT_FALSE(ClassRegistered()) << "the last window of the class is gone";
    // The class that existed when this control was constructed is gone by now, so building has to
    // make it available again before a window can be created.
    const HWND window = Build(late);
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(PlayerWindowTest, BackgroundIsErasedInClassColourExceptDuringAWheelBurstOnAnyControl) {
    // Pixels can be read back only from visible windows, and a child is visible only if its parent
    // is.
    ShowParent();
    const HWND wheeled = Build(MakeLive());
    const HWND other = Build(MakeLive(4));
    ASSERT_NE(wheeled, nullptr);
    ASSERT_NE(other, nullptr);
    for (HWND window : {wheeled, other}) {
        MoveWindow(window, 0, 0, 16, 16, TRUE);
        UpdateWindow(window);
        EXPECT_EQ(PixelOf(window), kBackground);
        Paint(window, kMarker);
        Repaint(window);
        EXPECT_EQ(PixelOf(window), kBackground);
    }

    // The flag clears 100 ms after the wheel message; a round in which this
    // thread was slower than that proves nothing and is tried again.
    const auto suppressedDuringBurst = [&] {
        // The retries are bounded, so a flag that never stays set long enough ends in a failed
        // expectation, not an endless loop.
        for (int round = 0; round < 100; ++round) {
            for (HWND window : {wheeled, other}) {
                Paint(window, kMarker);
            }
            // Only one control gets the wheel message, yet both are checked, because the flag is
            // shared by all controls. SendMessageW returns after the window procedure has handled
            // it, so the flag is set before the repaints start.
            SendMessageW(wheeled, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
            Repaint(other);
            Repaint(wheeled);
            const COLORREF otherPixel = PixelOf(other);
            const COLORREF wheeledPixel = PixelOf(wheeled);
            // Despite its name, the flag is true while erasing is suppressed. It is read after
            // both pixels; checking it earlier would not show that it lasted through the repaints.
            if (!isRedrawBg.load()) {
                continue;
            }
            // Still set now, so it was set during both erases.
            EXPECT_EQ(otherPixel, kMarker);
            EXPECT_EQ(wheeledPixel, kMarker);
            return true;
        }
        return false;
    };
    // A second burst after the first has ended: the wheel timer starts anew.
    for (int burst = 0; burst < 2; ++burst) {
        SCOPED_TRACE(burst);
        EXPECT_TRUE(suppressedDuringBurst());
        // Asserted, because with the flag stuck the repaint below would keep the marker and the
        // next burst would not be a new one.
        ASSERT_TRUE(WaitUntil([] { return !isRedrawBg.load(); }))
            << "the wheel timer never ended the burst";
        // The marker from the burst is still on the window, so a fresh erase is needed to show
        // that normal painting is back.
        Repaint(other);
        EXPECT_EQ(PixelOf(other), kBackground);
    }
}

TEST_F(PlayerWindowTest, DestroyWindowWithAForeignHandleLeavesTheWindowAlone) {
    const std::size_t textsBefore = LiveHostTexts();
    TestPlayer& player = MakeArchive();
    const HWND window = Build(player);
    ASSERT_NE(window, nullptr);

    const HWND foreign = parent_;
    // The control's own method, not the Win32 function. A handle other than its window's still
    // ends the session and frees the texts, but destroys neither window.
    player.DestroyWindow(foreign);
    EXPECT_EQ(Recorder::Get().Count("DeleteVidrex"), 1) << "the session is closed";
    EXPECT_EQ(LiveHostTexts(), textsBefore) << "every text is released";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindow(foreign));
    EXPECT_EQ(player.Handle(), window);
    EXPECT_TRUE(ClassRegistered()) << "its window still exists";

    // The session is gone: the forwarding operations take their defaults.
    EXPECT_EQ(player.GetPlayStatus(), -1);
    // Must be harmless without a session: the count below stays at the one call made during the
    // close.
    player.Play();
    EXPECT_EQ(Recorder::Get().Count("PlayControl"), 1) << "only the close's stop";
}

// The host closes the window the control sits in: the teardown runs while
// the control's window still exists, so the class can only go later.
TEST_F(PlayerWindowTest, AWindowGoneWithItsParentLeavesNoClassOnceDisposed) {
    TestPlayer& player = MakeLive();
    const HWND window = Build(player);
    ASSERT_NE(window, nullptr);
    // Win32 destroys child windows along with their parent, so the control's window goes without
    // the control being disposed first.
    ASSERT_TRUE(DestroyWindow(parent_));
    EXPECT_FALSE(IsWindow(window));
    // Checked before Drop, so the release can only come from the window's destruction and not from
    // disposal.
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0) << "the teardown ran with the parent";
    Drop(player);
    EXPECT_FALSE(ClassRegistered()) << "no window of the class is left";
}

TEST_F(PlayerWindowTest, DisposingAControlWithoutWindowClosesItsSession) {
    const std::size_t textsBefore = LiveHostTexts();
    TestPlayer& player = MakeArchive();
    // The session exists from construction, before any window, so disposal cannot rely on a
    // window's destruction to close it.
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 1);
    Drop(player);
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
    EXPECT_EQ(Recorder::Get().Live(Kind::Picture), 0);
    EXPECT_EQ(Recorder::Get().Count("Close"), 1) << "closed, not only deleted";
    EXPECT_EQ(LiveHostTexts(), textsBefore);
    EXPECT_FALSE(ClassRegistered());
}

TEST_F(PlayerWindowTest, DeletingAnUndisposedControlStillReleasesItsWindowAndSession) {
    const std::size_t textsBefore = LiveHostTexts();
    // Declared outside the block so that the handle can still be tested after the player is gone.
    HWND window = nullptr;
    {
        // A local object, so leaving the block runs the destructor with no Dispose before it; the
        // destructor alone must release the window, session and texts.
        TestPlayer player(2, L"192.168.1.20", 554, L"admin", L"pw", 1, nullptr, true, false);
        window = player.BuildWindow(parent_);
        ASSERT_NE(window, nullptr);
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
    EXPECT_EQ(LiveHostTexts(), textsBefore);
}

}  // namespace
}  // namespace player_test
