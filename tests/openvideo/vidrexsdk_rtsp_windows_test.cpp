// The library in its Windows build, under Wine, plays a standard camera: an
// RTSP stream served on the Linux side (the rtsp_camera_for_wine fixture) is
// received over Winsock, decoded, painted into the GDI window, where its
// four solid quadrants are read back pixel by pixel, and its sound reaches
// waveOut.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "live_channel_fixture.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

// The camera's address, from the port its fixture wrote. Empty, with a test
// failure, when the fixture did not run.
std::string CameraAddress() {
    std::ifstream in(MC_RTSP_CAMERA_PORT_FILE);
    int port = 0;
    if (!(in >> port) || port <= 0) {
        ADD_FAILURE() << "no camera port in " << MC_RTSP_CAMERA_PORT_FILE
                      << " (the RtspCameraForWine.Start fixture starts the camera)";
        return {};
    }
    return "rtsp://127.0.0.1:" + std::to_string(port) + "/cam";
}

class VidrexSdkRtspUnderWine : public LiveChannelTest {
  protected:
    void PlayCamera() {
        const std::string address = CameraAddress();
        ASSERT_FALSE(address.empty());
        PlayLive(CameraSource(address));
    }
};

struct Quadrant {
    const char* name;
    int x;
    int y;
    std::uint32_t rgb;
};

TEST_F(VidrexSdkRtspUnderWine, PaintsTheCamerasPictureIntoTheGdiWindow) {
    PlayCamera();
    ASSERT_TRUE(WaitUntil([&] { return Counters().paintedFrames >= 10; })) << ErrorLines();
    const win32_standin::SurfaceCopy surface = window_.Surface();
    ASSERT_EQ(surface.width, kWindowWidth);
    ASSERT_EQ(surface.height, kWindowHeight);
    // The centre of each quadrant, away from the edges that compression
    // smears; the colours come back within a few steps of pure.
    const Quadrant quadrants[] = {{"red", 80, 45, 0xFF0000},
                                  {"green", 240, 45, 0x00FF00},
                                  {"blue", 80, 135, 0x0000FF},
                                  {"white", 240, 135, 0xFFFFFF}};
    for (const Quadrant& quadrant : quadrants) {
        SCOPED_TRACE(quadrant.name);
        const std::uint32_t pixel =
            surface.pixels[static_cast<std::size_t>(quadrant.y) * kWindowWidth + quadrant.x];
        for (const int shift : {16, 8, 0}) {
            const int got = static_cast<int>((pixel >> shift) & 0xFF);
            const int wanted = static_cast<int>((quadrant.rgb >> shift) & 0xFF);
            EXPECT_NEAR(got, wanted, 24) << std::hex << "pixel 0x" << pixel;
        }
    }
    EXPECT_EQ(Counters().width, kWindowWidth);
    EXPECT_EQ(Counters().height, kWindowHeight);
}

TEST_F(VidrexSdkRtspUnderWine, TheCamerasSoundReachesWaveOut) {
    PlayCamera();
    ExpectToneReachedTheDevice(1000);
}

}  // namespace
}  // namespace vidrexsdk_test
