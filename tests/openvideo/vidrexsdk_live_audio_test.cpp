// The sound of a channel's live source, through the Vidrex: it reaches the
// audio device while the audio is on; a source without sound plays its
// picture with no error and opens no device; talk-back to such a source is
// refused, while the test pattern's virtual device takes it.
#include <gtest/gtest.h>

#include <string>

#include "live_channel_fixture.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

using VidrexSdkLiveAudio = LiveChannelTest;

TEST_F(VidrexSdkLiveAudio, TheSoundOfAFileChannelReachesTheDeviceWhileTheAudioIsOn) {
    PlayLive(FileSource(GeneratedMedia("clip_h264_aac_1000hz.mkv")));
    ExpectToneReachedTheDevice(1000);
    EXPECT_EQ(ErrorLines(), "");
}

TEST_F(VidrexSdkLiveAudio, ASourceWithoutSoundPlaysItsPictureWithNoErrorAndOpensNoDevice) {
    PlayLive(FileSource(GeneratedMedia("clip_h264_silent.mkv")));
    ASSERT_TRUE(WaitUntil([&] { return Counters().paintedFrames >= 25; }));
    V().Close();
    EXPECT_EQ(ErrorLines(), "");
    EXPECT_FALSE(capture_.Samples());
}

TEST_F(VidrexSdkLiveAudio, TalkBackToALiveSourceIsRefusedWhileItsSettingsAreTaken) {
    PlayLive(FileSource(GeneratedMedia("clip_h264_aac_1000hz.mkv")));
    // What the player sends whenever it switches the audio, and muting what
    // is not sent anyway: nothing to refuse.
    EXPECT_EQ(V().SetAudioSendVolumeLevel(100), kOk);
    EXPECT_EQ(V().SetAudioSendMute(1), kOk);
    EXPECT_EQ(V().SetAudioSendMute(0), kNoTalkBack);
    Event refused;
    ASSERT_TRUE(Listener().WaitFor(
        Event::kError, [](const Event& e) { return e.first == kNoTalkBack; }, &refused));
    EXPECT_NE(refused.text.find("talk-back"), std::string::npos) << refused.text;
    EXPECT_NE(refused.text.find("backchannel"), std::string::npos) << refused.text;
}

TEST_F(VidrexSdkLiveAudio, TalkBackToTheTestPatternIsTaken) {
    PlayLive(FileSource(GeneratedMedia("clip_h264_aac_1000hz.mkv")), true, /*channel*/ 2);
    EXPECT_EQ(V().SetAudioSendMute(0), kOk);
    EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
}  // namespace vidrexsdk_test
