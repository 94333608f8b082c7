// The control's message hook: the mouse wheel steps the digital zoom.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/scheduler/scheduler.h"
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

// The wheel timer has fallen due but its handler has not run yet (every
// pool worker is busy) when the control closes: the closed timer never runs
// it, so the close itself must end the pause.
TEST_F(WheelZoomTest, ClosingWhileTheWheelClearIsQueuedStillEndsThePause) {
    struct Blockers {
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        std::atomic<std::size_t> inside{0};
    };
    const auto blockers = std::make_shared<Blockers>();
    const auto unblock = [blockers] {
        {
            std::lock_guard lock(blockers->mutex);
            blockers->release = true;
        }
        blockers->released.notify_all();
    };
    std::vector<std::unique_ptr<scheduler::Timer>> busy;
    for (std::size_t i = 0; i < scheduler::TimerPool::MaxWorkers(); ++i) {
        busy.push_back(std::make_unique<scheduler::Timer>(1.0));
        busy.back()->SetAutoReset(false);
        busy.back()->AddElapsed([blockers](scheduler::Timer*, const scheduler::ElapsedEventArgs&) {
            blockers->inside.fetch_add(1);
            std::unique_lock lock(blockers->mutex);
            blockers->released.wait_for(lock, std::chrono::seconds(30),
                                        [&] { return blockers->release; });
        });
    }

    TestPlayer& player = MakeLive();
    const HWND window = Build(player);
    ASSERT_NE(window, nullptr);
    for (const auto& timer : busy) {
        timer->Start();
    }
    ASSERT_TRUE(WaitUntil([&] { return blockers->inside.load() == busy.size(); }));

    SendMessageW(window, WM_MOUSEWHEEL, Wheel(120), 0);
    // Due after the wheel timer on the one timer-queue thread: once it has
    // fallen due (and so disabled itself), the wheel timer has too.
    scheduler::Timer later(200.0);
    later.SetAutoReset(false);
    later.Start();
    const bool fellDue = WaitUntil([&] { return !later.Enabled(); });

    Drop(player);
    const bool pauseEnded = !isRedrawBg.load();
    unblock();
    isRedrawBg = false;  // whatever happened, leave no pause to later tests
    ASSERT_TRUE(fellDue);
    EXPECT_TRUE(pauseEnded) << "the clear was dropped with the closed timer";
}

}  // namespace
}  // namespace player_test
