// The control's message hook: the mouse wheel steps the digital zoom.
#include "player_fixture.h"

namespace player_test {
namespace {

using TarvelMediaControl::isRedrawBg;

WPARAM Wheel(short distance) {
    return MAKEWPARAM(0, static_cast<WORD>(distance));
}

using WheelZoomTest = PlayerFixture;

TEST_F(WheelZoomTest, EachMessageStepsTheScaleOnceWithinItsBounds) {
    const HWND window = Build(MakeLive());
    ASSERT_NE(window, nullptr);
    struct Step {
        short distance;
        LPARAM cursor;
        LONG scale;
    };
    const Step steps[] = {
        {120, MAKELPARAM(5, 5), 11}, {-120, MAKELPARAM(5, 5), 10}, {-120, MAKELPARAM(300, 2), 10},
        {0, MAKELPARAM(0, 0), 10},   {240, MAKELPARAM(9, 9), 11},  {0, MAKELPARAM(9, 9), 10},
        {1, MAKELPARAM(1, 1), 11},   {-1, MAKELPARAM(1, 1), 10},
    };
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        SendMessageW(window, WM_MOUSEWHEEL, Wheel(step.distance), step.cursor);
        expected.push_back("SetDigitalZoom(" + std::to_string(step.scale) + ")");
    }
    EXPECT_CALLS(expected, LinesOf("SetDigitalZoom"));

    // Up to the top, one past it, and one back.
    for (LONG scale = 11; scale <= 80; ++scale) {
        SendMessageW(window, WM_MOUSEWHEEL, Wheel(120), 0);
        expected.push_back("SetDigitalZoom(" + std::to_string(scale) + ")");
    }
    SendMessageW(window, WM_MOUSEWHEEL, Wheel(120), 0);
    expected.push_back("SetDigitalZoom(80)");
    SendMessageW(window, WM_MOUSEWHEEL, Wheel(-120), 0);
    expected.push_back("SetDigitalZoom(79)");
    EXPECT_CALLS(expected, LinesOf("SetDigitalZoom"));
}

TEST_F(WheelZoomTest, OtherMessagesLeaveZoomAndFlagAlone) {
    const HWND window = Build(MakeLive());
    ASSERT_NE(window, nullptr);
    for (UINT message : {WM_MOUSEHWHEEL, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_USER}) {
        SendMessageW(window, message, Wheel(120), MAKELPARAM(4, 4));
    }
    EXPECT_EQ(fakes::Recorder::Get().Count("SetDigitalZoom"), 0);
    EXPECT_FALSE(isRedrawBg.load());
}

TEST_F(WheelZoomTest, ClosingAControlDuringItsBurstEndsThePauseForEveryWindow) {
    TestPlayer& player = MakeLive();
    const HWND window = Build(player);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, WM_MOUSEWHEEL, Wheel(120), 0);
    Drop(player);
    EXPECT_FALSE(isRedrawBg.load()) << "no timer is left to clear it";
}

}  // namespace
}  // namespace player_test
