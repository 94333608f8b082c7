// Live video from a real camera: GStreamer's RTSP server on 127.0.0.1
// serving files the ffmpeg program made, played into a window.
#include <gtest/gtest.h>

#include "vidrexsdk_live_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

class VidrexSdkLiveCamera : public LiveSourceTest {};

TEST_F(VidrexSdkLiveCamera, PlaysTheCameraIntoTheWindow) {
    const auto media = TestMedia({640, 360, "h264", "aac"});
    StartCamera(CameraServing(media));
    Connect(DevicesWithLive(CameraSource(camera_->Address("/cam"))));
    ASSERT_EQ(OpenLive(), kOk);
    EXPECT_TRUE(SawPlayStatus(kPlaying));
    EXPECT_TRUE(SawDevStatus(kDeviceConnected));
    EXPECT_TRUE(WaitPainted(10));
    const auto counters = Counters();
    EXPECT_EQ(counters.width, 640);
    EXPECT_EQ(counters.height, 360);
    EXPECT_EQ(V().GetPlayState(), kPlaying);
    for (const Event& e : Listener().EventsOf(Event::kError)) {
        ADD_FAILURE() << e.first << ": " << e.text;
    }
}

}  // namespace
}  // namespace vidrexsdk_test
