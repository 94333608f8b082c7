// Live and archive streams: opening, the frame time, trick play and the play
// status events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "hostkit/portable_runtime.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

class VidrexSdkStream : public ::testing::Test {
  protected:
    Vidrex& V() { return *device.vidrex.get(); }

    LONG Open(LONG channel, const char* time) {
        LONG out = 0;
        return V().OpenArchive(channel, time, out, 1, nullptr);
    }
    LONG Control(LONG command, LONG parameter = 1) {
        LONG out = 0;
        return V().PlayControl(command, parameter, out, 1, nullptr);
    }
    bool SawPlayStatus(LONG channel, LONG status) {
        return device.listener.WaitFor(Event::kPlayStatus, [&](const Event& e) {
            return e.first == channel && e.second == status;
        });
    }

    ScopedDeviceFile file;
    Connected device;
};

TEST_F(VidrexSdkStream, ArchiveOpensOnlyInsideARecording) {
    struct Case {
        LONG channel;
        const char* time;
        LONG result;
    };
    const Case cases[] = {
        {1, "2024-03-07 12:00:00", kOk},  // first second of a recording
        {1, "2024-03-07 12:09:59", kOk},
        {1, "2024-03-07 13:15:00", kOk},
        {1, "2024-03-07 12:10:00", kOutsideRecordings},  // recordings end before their end time
        {1, "2024-03-07 12:30:00", kOutsideRecordings},  // between two recordings
        {1, "2024-03-07 11:59:59", kOutsideRecordings},
        {2, "2024-03-07 12:00:00", kOutsideRecordings},  // a channel without recordings
        {9, "2024-03-07 12:00:00", kUnknownChannel},
        {1, "2024-03-07T12:00:00", kBadTimeText},
        {1, "2024-3-7 12:00:00", kBadTimeText},
        {1, "2024-02-30 12:00:00", kBadTimeText},
        {1, "2024-03-07 24:00:00", kBadTimeText},
        {1, "", kBadTimeText},
        {1, nullptr, kBadTimeText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time != nullptr ? c.time : "(null)");
        EXPECT_EQ(Open(c.channel, c.time), c.result);
    }
}

TEST_F(VidrexSdkStream, TimeOutsideTheRecordingsIsAnErrorEventOnTheLibrarysThread) {
    ASSERT_EQ(Open(1, "2024-03-07 12:30:00"), kOutsideRecordings);
    Event error{};
    ASSERT_TRUE(device.listener.WaitFor(
        Event::kError, [](const Event& e) { return e.first == kOutsideRecordings; }, &error));
    EXPECT_NE(error.text.find("2024-03-07 12:30:00"), std::string::npos) << error.text;
    EXPECT_NE(error.text.find("channel 1"), std::string::npos) << error.text;
    EXPECT_NE(error.thread, std::this_thread::get_id());
    EXPECT_EQ(V().GetPlayState(), kStopped);
}

// A frame back from the first frame of a recording holds the stream exactly
// there, whatever time passed since the open.
TEST_F(VidrexSdkStream, FailedSeekKeepsTheOpenStream) {
    ASSERT_EQ(Open(1, "2024-03-07 13:00:00"), kOk);
    ASSERT_EQ(Control(kCommandPrevFrame), kOk);
    EXPECT_EQ(Open(1, "2024-03-07 14:00:00"), kOutsideRecordings);
    EXPECT_EQ(V().GetPlayState(), kPaused);
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 13:00:00");
}

TEST_F(VidrexSdkStream, LiveOpensForAKnownChannelAndShowsTheDevicesTime) {
    LONG out = 0;
    EXPECT_EQ(V().OpenLive(9, out, 1, nullptr), kUnknownChannel);
    EXPECT_TRUE(device.listener.WaitFor(Event::kError,
                                        [](const Event& e) { return e.first == kUnknownChannel; }));
    ASSERT_EQ(V().OpenLive(2, out, 1, nullptr), kOk);
    EXPECT_EQ(V().GetPlayState(), kPlaying);
    EXPECT_TRUE(SawPlayStatus(2, kPlaying));

    // The camera is an hour ahead of UTC.
    const std::time_t now = std::time(nullptr) + 3600;
    const std::tm fields = hostkit::UtcFields(now);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &fields);
    EXPECT_LE(std::llabs(SecondsBetween(expected, FrameTimeText(V()))), 5);
    EXPECT_EQ(FrameTimeOffset(V()), 3600);
}

TEST_F(VidrexSdkStream, LiveRefusesTrickPlay) {
    LONG out = 0;
    ASSERT_EQ(V().OpenLive(1, out, 1, nullptr), kOk);
    EXPECT_EQ(Control(kCommandRewind, 1), kNotOnLive);
    EXPECT_EQ(Control(kCommandPlay, 4), kNotOnLive);
    EXPECT_EQ(Control(kCommandNextFrame), kNotOnLive);
    EXPECT_EQ(Control(kCommandPrevFrame), kNotOnLive);
    EXPECT_EQ(Control(kCommandPause), kOk);
    EXPECT_EQ(V().GetPlayState(), kPaused);
    EXPECT_EQ(Control(kCommandPlay, 1), kOk);
    EXPECT_EQ(V().GetPlayState(), kPlaying);
}

TEST_F(VidrexSdkStream, FrameTimeCarriesTheDevicesUtcOffset) {
    Connected recorder(kRecorder);
    LONG out = 0;
    ASSERT_EQ(recorder.vidrex->OpenArchive(3, "2024-03-07 00:00:00", out, 1, nullptr), kOk);
    recorder.vidrex->PlayControl(kCommandPrevFrame, 1, out, 1, nullptr);
    SVIDEO_FRAMETIME frameTime{};
    std::memset(&frameTime, 0x7F, sizeof frameTime);
    recorder.vidrex->GetFrameTime(&frameTime);
    EXPECT_STREQ(frameTime.text, "2024-03-07 00:00:00");
    EXPECT_EQ(frameTime.value, -5400);
}

TEST_F(VidrexSdkStream, PauseHoldsAndSingleFramesStepByOneTwentyFifth) {
    ASSERT_EQ(Open(1, "2024-03-07 13:00:00"), kOk);
    ASSERT_EQ(Control(kCommandPrevFrame), kOk);
    EXPECT_TRUE(SawPlayStatus(1, kPaused));
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 13:00:00");

    for (int i = 0; i < kArchiveFramesPerSecond - 1; ++i) {
        ASSERT_EQ(Control(kCommandNextFrame), kOk);
    }
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 13:00:00");
    ASSERT_EQ(Control(kCommandNextFrame), kOk);
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 13:00:01");
    ASSERT_EQ(Control(kCommandPrevFrame), kOk);
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 13:00:00");
    ASSERT_EQ(Control(kCommandPrevFrame), kOk);
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 13:00:00");  // clamped at the first frame
    EXPECT_EQ(V().GetPlayState(), kPaused);
}

TEST_F(VidrexSdkStream, FrameStepWhilePlayingPauses) {
    ASSERT_EQ(Open(1, "2024-03-07 13:10:00"), kOk);
    ASSERT_EQ(Control(kCommandNextFrame), kOk);
    EXPECT_EQ(V().GetPlayState(), kPaused);
    EXPECT_TRUE(SawPlayStatus(1, kPaused));
}

TEST_F(VidrexSdkStream, PlayAtASpeedMovesForwardAndRewindMovesBack) {
    ASSERT_EQ(Open(1, "2024-03-07 13:10:00"), kOk);
    ASSERT_EQ(Control(kCommandPlay, 32), kOk);
    EXPECT_TRUE(
        WaitUntil([&] { return SecondsBetween("2024-03-07 13:10:00", FrameTimeText(V())) >= 20; }));
    ASSERT_EQ(Control(kCommandPause), kOk);
    const std::string paused = FrameTimeText(V());

    ASSERT_EQ(Control(kCommandRewind, 32), kOk);
    EXPECT_EQ(V().GetPlayState(), kPlaying);
    EXPECT_TRUE(WaitUntil([&] { return SecondsBetween(FrameTimeText(V()), paused) >= 20; }));
}

TEST_F(VidrexSdkStream, PlayingStopsAtTheEdgesOfTheRecording) {
    ASSERT_EQ(Open(1, "2024-03-07 12:09:57"), kOk);
    ASSERT_EQ(Control(kCommandPlay, 64), kOk);
    EXPECT_TRUE(SawPlayStatus(1, kAtEdge));
    EXPECT_EQ(V().GetPlayState(), kAtEdge);
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 12:09:59");

    ASSERT_EQ(Open(1, "2024-03-07 13:00:02"), kOk);
    ASSERT_EQ(Control(kCommandRewind, 64), kOk);
    EXPECT_TRUE(WaitUntil([&] { return V().GetPlayState() == kAtEdge; }));
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 13:00:00");
}

TEST_F(VidrexSdkStream, CommandsNeedAStreamAndValidValues) {
    EXPECT_EQ(Control(kCommandPlay), kNoStream);
    EXPECT_EQ(Control(kCommandPause), kNoStream);
    EXPECT_EQ(Control(kCommandStop), kOk);  // stopping nothing is harmless
    ASSERT_EQ(Open(1, "2024-03-07 13:10:00"), kOk);
    EXPECT_EQ(Control(kCommandPlay, 0), kInvalidArgument);
    EXPECT_EQ(Control(kCommandRewind, kMaxSpeed + 1), kInvalidArgument);
    EXPECT_EQ(Control(2), kInvalidArgument);
    EXPECT_EQ(Control(8), kInvalidArgument);
}

TEST_F(VidrexSdkStream, StopAndCloseEndTheStream) {
    ASSERT_EQ(Open(1, "2024-03-07 13:10:00"), kOk);
    ASSERT_EQ(Control(kCommandStop), kOk);
    EXPECT_EQ(V().GetPlayState(), kStopped);
    EXPECT_TRUE(SawPlayStatus(1, kStopped));
    EXPECT_EQ(FrameTimeText(V()), "");

    ASSERT_EQ(Open(1, "2024-03-07 13:10:00"), kOk);
    V().Close();
    EXPECT_EQ(V().GetPlayState(), kStopped);
    EXPECT_EQ(Control(kCommandPlay), kNoStream);
}

TEST_F(VidrexSdkStream, PlayStatusEventsFollowTheStateInOrder) {
    ASSERT_EQ(Open(1, "2024-03-07 13:10:00"), kOk);
    Control(kCommandPause);
    Control(kCommandPause);  // no change, no event
    Control(kCommandPlay, 1);
    Control(kCommandPlay, 8);  // still playing
    Control(kCommandStop);
    ASSERT_TRUE(SawPlayStatus(1, kStopped));
    std::vector<LONG> statuses;
    for (const Event& e : device.listener.EventsOf(Event::kPlayStatus)) {
        statuses.push_back(e.second);
        EXPECT_NE(e.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(statuses, (std::vector<LONG>{kPlaying, kPaused, kPlaying, kStopped}));
}

TEST_F(VidrexSdkStream, OpenWithoutPosition40LogsInByItself) {
    unique_vidrex vidrex(GetVidrex());
    GiveLogin(*vidrex, kCamera);
    LONG out = 0;
    EXPECT_EQ(vidrex->OpenArchive(1, "2024-03-07 13:10:00", out, 1, nullptr), kOk);
    EXPECT_EQ(vidrex->GetOpenStatus(), kOpen);

    unique_vidrex refused(GetVidrex());
    EXPECT_EQ(refused->OpenLive(1, out, 1, nullptr), kUnknownDevice);
}

TEST_F(VidrexSdkStream, SettingsOutsideTheirRangesAreRefused) {
    struct Case {
        const char* name;
        LONG (Vidrex::*set)(LONG);
        LONG low;
        LONG high;
    };
    const Case cases[] = {
        {"zoom", &Vidrex::SetDigitalZoom, 10, 80},
        {"receive level", &Vidrex::SetAudioRcvVolumeLevel, 0, 100},
        {"send level", &Vidrex::SetAudioSendVolumeLevel, 0, 100},
        {"receive mute", &Vidrex::SetAudioRcvMute, 0, 1},
        {"send mute", &Vidrex::SetAudioSendMute, 0, 1},
        {"display width", &Vidrex::SetDisplayWidth, 16, 7680},
        {"display height", &Vidrex::SetDisplayHeight, 16, 4320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((V().*c.set)(c.low), kOk);
        EXPECT_EQ((V().*c.set)(c.high), kOk);
        EXPECT_EQ((V().*c.set)(c.low - 1), kInvalidArgument);
        EXPECT_EQ((V().*c.set)(c.high + 1), kInvalidArgument);
    }
    EXPECT_EQ(V().SetAudioStream(TRUE), kOk);
    EXPECT_EQ(V().SetAudioStream(FALSE), kOk);
}

}  // namespace
}  // namespace vidrexsdk_test
