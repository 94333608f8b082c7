// Archive playback through the player control of the real module: trick
// play and seek move the reported frame time where they should, and a
// pause with single frames steps the position by whole frames.
#include <gtest/gtest.h>

#include <memory>

#include "player_events.h"
#include "report_text.h"
#include "sim_environment.h"

namespace e2e {
namespace {

using TarvelMediaControl::TarvelMediaPlayer;

class ArchivePlaybackE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        const SimDevice& device = environment_.Device();
        start_ = SecondsOf(device.recordingStart) + 10LL * 60;
        player_ = std::make_unique<TarvelMediaPlayer>(
            device.type, WideText(device.address).c_str(), device.port,
            WideText(device.userName).c_str(), WideText(device.password).c_str(), device.channel,
            WideText(TimeText(start_)).c_str(), false, false);
        events_.Attach(*player_);
        ASSERT_NE(player_->BuildWindow(host_.Handle()), nullptr);
        ASSERT_TRUE(
            hostkit::WaitUntil([&] { return events_.LastPlayStatus() == vidrexsdk::kPlaying; }));
    }
    void TearDown() override {
        if (player_) {
            player_->Dispose();
        }
    }

    long long WaitForFrameTime(std::size_t skip, const std::function<bool(long long)>& wanted) {
        return events_.WaitForFrameTime(skip, wanted);
    }

    SimEnvironment environment_;
    HostWindow host_{320, 180};
    PlayerEvents events_;  // before the player, which calls it
    std::unique_ptr<TarvelMediaPlayer> player_;
    long long start_ = 0;
};

TEST_F(ArchivePlaybackE2E, StartsAtTheGivenTimeAndTrickPlayMovesBothWays) {
    const long long first = WaitForFrameTime(0, [](long long) { return true; });
    ASSERT_GE(first, start_);
    ASSERT_LT(first, start_ + 60);

    // A minute ahead takes a minute at normal speed, far past the deadline;
    // at 16x a few seconds.
    player_->FastForward(16);
    const long long ahead = WaitForFrameTime(events_.FrameTimes().size(),
                                             [&](long long t) { return t >= start_ + 60; });
    ASSERT_GE(ahead, start_ + 60) << "fast forward did not reach a minute ahead";

    player_->Rewind(16);
    const long long back =
        WaitForFrameTime(events_.FrameTimes().size(), [&](long long t) { return t <= ahead - 30; });
    EXPECT_GE(back, start_ - 60) << "rewind did not go back half a minute";
}

TEST_F(ArchivePlaybackE2E, SeekLandsOnTheTimeAsked) {
    const long long target = start_ + 30LL * 60;
    player_->Seek(WideText(TimeText(target)).c_str());
    const long long landed =
        WaitForFrameTime(0, [&](long long t) { return t >= target && t < target + 60; });
    EXPECT_GE(landed, target) << "no frame time near " << TimeText(target);
}

TEST_F(ArchivePlaybackE2E, PausedFrameStepsMoveThePositionByWholeFrames) {
    const long long before = WaitForFrameTime(0, [](long long) { return true; });
    ASSERT_GE(before, 0);
    player_->Play();  // last reported status is playing: this pauses
    ASSERT_TRUE(hostkit::WaitUntil([&] { return events_.LastPlayStatus() == vidrexsdk::kPaused; }));
    const auto paused = events_.FrameTimes();
    // A minute of frames forward: far more than the video could play by
    // itself while the test waits.
    for (int i = 0; i < 60 * vidrexsdk::kArchiveFramesPerSecond; ++i) {
        player_->NextFrame();
    }
    player_->Play();  // paused: this plays on
    const long long lastBeforePause = SecondsOf(paused.back());
    // A report read just before the pause may still arrive; only the steps
    // can bring the position a minute on before the deadline.
    const long long resumed =
        WaitForFrameTime(paused.size(), [&](long long t) { return t >= lastBeforePause + 60; });
    EXPECT_GE(resumed, lastBeforePause + 60) << "frame steps did not move the position";
    EXPECT_LT(resumed, lastBeforePause + 60 + 20);
}

}  // namespace
}  // namespace e2e
