// The library in its Windows build, under Wine, plays a standard camera: an
// RTSP stream served on the Linux side (the rtsp_camera_for_wine fixture) is
// received over Winsock, decoded, painted into the GDI window, where its
// four solid quadrants are read back pixel by pixel, and its sound reaches
// waveOut.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "audio_test_support.h"
#include "vidrexsdk/stream_counters.h"
#include "vidrexsdk_test_support.h"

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

class VidrexSdkRtspUnderWine : public ::testing::Test {
  protected:
    static constexpr int kWidth = 320;  // the camera's own size: no scaling
    static constexpr int kHeight = 180;

    void PlayCamera() {
        const std::string address = CameraAddress();
        ASSERT_FALSE(address.empty());
        file_.emplace(DevicesWithLive(CameraSource(address)));
        device_.emplace();
        ASSERT_TRUE(device_->vidrex);
        ASSERT_EQ(V().SetDisplayWindow(window_.Handle()), kOk);
        V().SetAudioStream(TRUE);
        LONG out = 0;
        ASSERT_EQ(V().OpenLive(1, out, 1, nullptr), kOk);
    }
    Vidrex& V() { return *device_->vidrex.get(); }
    VidrexStreamCounters Counters() {
        VidrexStreamCounters counters{};
        VidrexGetStreamCounters(device_->vidrex.get(), &counters);
        return counters;
    }
    std::string Errors() {
        std::string all;
        for (const Event& e : device_->listener.EventsOf(Event::kError)) {
            all += std::to_string(e.first) + ": " + e.text + "\n";
        }
        return all;
    }

    DeviceCapture capture_;  // first: set up before any device opens
    TestWindow window_{kWidth, kHeight};
    std::optional<ScopedDeviceFile> file_;
    std::optional<Connected> device_;  // last: goes first
};

struct Quadrant {
    const char* name;
    int x;
    int y;
    std::uint32_t rgb;
};

TEST_F(VidrexSdkRtspUnderWine, PaintsTheCamerasPictureIntoTheGdiWindow) {
    PlayCamera();
    ASSERT_TRUE(WaitUntil([&] { return Counters().paintedFrames >= 10; })) << Errors();
    const win32_standin::SurfaceCopy surface = window_.Surface();
    ASSERT_EQ(surface.width, kWidth);
    ASSERT_EQ(surface.height, kHeight);
    // The centre of each quadrant, away from the edges that compression
    // smears; the colours come back within a few steps of pure.
    const Quadrant quadrants[] = {{"red", 80, 45, 0xFF0000},
                                  {"green", 240, 45, 0x00FF00},
                                  {"blue", 80, 135, 0x0000FF},
                                  {"white", 240, 135, 0xFFFFFF}};
    for (const Quadrant& quadrant : quadrants) {
        SCOPED_TRACE(quadrant.name);
        const std::uint32_t pixel =
            surface.pixels[static_cast<std::size_t>(quadrant.y) * kWidth + quadrant.x];
        for (const int shift : {16, 8, 0}) {
            const int got = static_cast<int>((pixel >> shift) & 0xFF);
            const int wanted = static_cast<int>((quadrant.rgb >> shift) & 0xFF);
            EXPECT_NEAR(got, wanted, 24) << std::hex << "pixel 0x" << pixel;
        }
    }
    EXPECT_EQ(Counters().width, kWidth);
    EXPECT_EQ(Counters().height, kHeight);
}

TEST_F(VidrexSdkRtspUnderWine, TheCamerasSoundReachesWaveOut) {
    PlayCamera();
    // 1024-sample AAC packets at 48 kHz: about 47 a second.
    ASSERT_TRUE(WaitUntil([&] { return Counters().audioPackets >= 70; })) << Errors();
    V().Close();  // lets the device go, so all it was given is in the capture
    const auto samples = capture_.Samples();
    ASSERT_TRUE(samples) << "waveOut was never opened\n" << Errors();
    const ToneMeasure tone = MeasureTone(*samples);
    EXPECT_NEAR(tone.hertz, 1000, 10);
    EXPECT_GE(tone.loudFrames, kOutputRate * 8 / 10) << "of about 1.5 s of sound";
}

}  // namespace
}  // namespace vidrexsdk_test
