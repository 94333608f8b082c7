// The sound of a channel's live source, through the Vidrex: it reaches the
// audio device while the audio is on; a source without sound plays its
// picture with no error and opens no device; talk-back to such a source is
// refused, while the test pattern's virtual device takes it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "audio_test_support.h"
#include "vidrexsdk/stream_counters.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

class VidrexSdkLiveAudio : public ::testing::Test {
  protected:
    // Logs in to kCamera, whose channel 1 plays the generated `clip` as a
    // live stream (channel 2: the test pattern), and opens `channel`.
    void Play(const char* clip, LONG channel = 1) {
        file_.emplace(DevicesWithLive(FileSource(GeneratedMedia(clip))));
        device_.emplace();
        ASSERT_TRUE(device_->vidrex);
        ASSERT_EQ(V().SetDisplayWindow(window_.Handle()), kOk);
        V().SetAudioStream(audioOn_);
        LONG out = 0;
        ASSERT_EQ(V().OpenLive(channel, out, 1, nullptr), kOk);
    }
    Vidrex& V() { return *device_->vidrex.get(); }
    VidrexStreamCounters Counters() {
        VidrexStreamCounters counters{};
        VidrexGetStreamCounters(device_->vidrex.get(), &counters);
        return counters;
    }
    std::vector<Event> Errors() { return device_->listener.EventsOf(Event::kError); }

    BOOL audioOn_ = TRUE;
    DeviceCapture capture_;  // first: set up before any device opens
    TestWindow window_{160, 90};
    std::optional<ScopedDeviceFile> file_;
    std::optional<Connected> device_;  // last: goes first
};

TEST_F(VidrexSdkLiveAudio, TheSoundOfAFileChannelReachesTheDeviceWhileTheAudioIsOn) {
    Play("clip_h264_aac_1000hz.mkv");
    // 1024-sample AAC packets at 48 kHz: about 47 a second.
    ASSERT_TRUE(WaitUntil([&] { return Counters().audioPackets >= 70; }));
    V().Close();  // lets the device go, so all it was given is in the capture
    const auto samples = capture_.Samples();
    ASSERT_TRUE(samples) << "the device was never opened";
    const ToneMeasure tone = MeasureTone(*samples);
    EXPECT_NEAR(tone.hertz, 1000, 10);
    EXPECT_GE(tone.loudFrames, kOutputRate * 8 / 10) << "of about 1.5 s of sound";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VidrexSdkLiveAudio, ASourceWithoutSoundPlaysItsPictureWithNoErrorAndOpensNoDevice) {
    Play("clip_h264_silent.mkv");
    ASSERT_TRUE(WaitUntil([&] { return Counters().paintedFrames >= 25; }));
    V().Close();
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(capture_.Samples());
}

TEST_F(VidrexSdkLiveAudio, TalkBackToALiveSourceIsRefusedWhileItsSettingsAreTaken) {
    Play("clip_h264_aac_1000hz.mkv");
    // What the player sends whenever it switches the audio, and muting what
    // is not sent anyway: nothing to refuse.
    EXPECT_EQ(V().SetAudioSendVolumeLevel(100), kOk);
    EXPECT_EQ(V().SetAudioSendMute(1), kOk);
    EXPECT_EQ(V().SetAudioSendMute(0), kNoTalkBack);
    Event refused;
    ASSERT_TRUE(device_->listener.WaitFor(
        Event::kError, [](const Event& e) { return e.first == kNoTalkBack; }, &refused));
    EXPECT_NE(refused.text.find("talk-back"), std::string::npos) << refused.text;
    EXPECT_NE(refused.text.find("backchannel"), std::string::npos) << refused.text;
}

TEST_F(VidrexSdkLiveAudio, TalkBackToTheTestPatternIsTaken) {
    Play("clip_h264_aac_1000hz.mkv", /*channel*/ 2);
    EXPECT_EQ(V().SetAudioSendMute(0), kOk);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace vidrexsdk_test
