// The real module playing a real camera: GStreamer's RTSP server on
// 127.0.0.1 serving a stream the ffmpeg program made, named in the device
// file as the device's second channel, played through the player's C++
// class and its flat interface into a host window. POSIX only (the camera
// runs beside the tests).
#include <mediacontrol/mediacontrol_player.h>
#include <stb_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "player_events.h"
#include "rtspcamera/media_files.h"
#include "rtspcamera/rtsp_camera.h"
#include "sim_environment.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using TarvelMediaControl::TarvelMediaPlayer;

constexpr LONG kCameraChannel = 2;
// The window is half the camera's 640 by 360 each way, so a snapshot taken at the window's size
// would be noticed.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Each test gets its own running camera, reached as a channel of the simulated device. A test can
// therefore kill and restart it without touching the others.
class CameraPlaybackE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        const auto media = rtspcamera::MakeMedia({640, 360, "h264", "aac", 10},
                                                 rtspcamera::MediaCacheFolder(), error);
        ASSERT_TRUE(media) << error;
        rtspcamera::CameraConfig config;
        config.auth = "digest";
        // The player is only given the device's user and password, so the camera has to accept
        // exactly these.
        config.users = {{environment_.Device().userName, environment_.Device().password}};
        config.mounts = {{"/live", *media, "h264", "aac"}};
        camera_ = rtspcamera::RtspCamera::Start(config, work_.Path(), error);
        ASSERT_TRUE(camera_) << error;
        // Comes after Start, since the address is asked of the running camera, and before a test
        // makes its player.
        environment_.NameCamera(kCameraChannel, camera_->Address("/live"));
    }

    // A live player without audio on the camera's channel. The caller owns it and must declare
    // whatever its callbacks write to before it, so that this outlives the player.
    std::unique_ptr<TarvelMediaPlayer> CameraPlayer() {
        const SimDevice& device = environment_.Device();
        return std::make_unique<TarvelMediaPlayer>(device.type, WideText(device.address).c_str(),
                                                   device.port, WideText(device.userName).c_str(),
                                                   WideText(device.password).c_str(),
                                                   kCameraChannel, nullptr, true, false);
    }

    // Members are destroyed in reverse order: the camera goes first, then the environment, and
    // last the folder the camera was started in.
    test_support::TempDir work_;
    SimEnvironment environment_;
    std::unique_ptr<rtspcamera::RtspCamera> camera_;
};

TEST_F(CameraPlaybackE2E, PlaysTheCameraInThePlayersWindowAndComesBackAfterALostLink) {
    HostWindow host(kWidth, kHeight);
    PlayerEvents events;
    auto player = CameraPlayer();
    // Attached before the window is built, or the early kConnecting looked for below could be
    // missed.
    events.Attach(*player);
    const HWND window = player->BuildWindow(host.Handle());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MoveWindow(window, 0, 0, kWidth, kHeight, TRUE));

    ASSERT_TRUE(hostkit::WaitUntil([&] { return events.LastPlayStatus() == vidrexsdk::kPlaying; }))
        << "play statuses: " << ::testing::PrintToString(events.PlayStatuses());
    // Connecting first, then the picture.
    const auto statuses = events.PlayStatuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), vidrexsdk::kConnecting), statuses.end());
    // A blank window has one colour or a few; more than 50 means that a picture was drawn. Status
    // playing alone would not show that.
    EXPECT_TRUE(hostkit::WaitUntil([&] { return DistinctColours(window) > 50; }))
        << DistinctColours(window) << " colour(s) in the window";
    EXPECT_TRUE(TarvelMediaPlayer::TestDevice(
        environment_.Device().type, WideText(environment_.Device().address).c_str(),
        environment_.Device().port, WideText(environment_.Device().userName).c_str(),
        WideText(environment_.Device().password).c_str()));

    // A snapshot is the camera's picture at its own size, not the window's.
    const auto shot = environment_.File("camera.jpg");
    player->SnapShot(true, WideText(shot.string()).c_str());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the size from the image's header, without decoding the picture.
    ASSERT_TRUE(stbi_info(shot.string().c_str(), &width, &height, &channels));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);

    camera_->Kill();
    ASSERT_TRUE(hostkit::WaitUntil([&] {
        const auto errors = events.Errors();
        return std::any_of(errors.begin(), errors.end(), [](const PlayerEvents::Error& e) {
            return e.code == vidrexsdk::kLinkLost;
        });
    }));
    // Read without a further wait, so the player must already be back at kConnecting when the lost
    // link is reported.
    EXPECT_EQ(events.LastPlayStatus(), vidrexsdk::kConnecting);
    // No error description may contain the device's password.
    for (const auto& error : events.Errors()) {
        EXPECT_EQ(error.description.find(environment_.Device().password), std::string::npos)
            << error.description;
    }
    std::string error;
    ASSERT_TRUE(camera_->Restart(error)) << error;
    // The last status was kConnecting, so kPlaying can now only come from a new connection to the
    // restarted camera.
    EXPECT_TRUE(hostkit::WaitUntil([&] { return events.LastPlayStatus() == vidrexsdk::kPlaying; }));

    // Disposed before the log is read, so that the closing line of the player's session is in it.
    player->Dispose();
    const auto log = environment_.Log();
    EXPECT_FALSE(log.Containing(L"[OnPlayStatus] channel[2] status[4]").empty());
    EXPECT_FALSE(log.Containing(L"[OnDevStatus] channel[2] status[0]").empty());
    // The player's session and the device test's.
    EXPECT_EQ(log.WithMessage(L"Dispose finished!").size(), 2U);
    EXPECT_TRUE(log.Parse().wellFormed);
}

// The flat interface: what a C or .NET host sees.
struct FlatStatuses {
    // Guards both vectors, which the callbacks fill while the test reads them.
    std::mutex mutex;
    std::vector<int32_t> play;
    std::vector<int32_t> errors;
};

void MEDIACONTROL_CALLBACK OnFlatPlayStatus(void* context, int32_t /*channel*/, int32_t status) {
    // The context is the pointer handed to MediaPlayerSetDelegate, so the FlatStatuses must live
    // until the player is released.
    auto& statuses = *static_cast<FlatStatuses*>(context);
    const std::lock_guard lock(statuses.mutex);
    statuses.play.push_back(status);
}

void MEDIACONTROL_CALLBACK OnFlatError(void* context, int32_t error,
                                       const char16_t* /*description*/) {
    auto& statuses = *static_cast<FlatStatuses*>(context);
    const std::lock_guard lock(statuses.mutex);
    statuses.errors.push_back(error);
}

// Widens each char to one UTF-16 unit, which is right for ASCII only.
std::u16string Utf16(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

TEST_F(CameraPlaybackE2E, FlatInterfacePlaysTheCameraAndReleasesWithoutWaitingForIt) {
    HostWindow host(kWidth, kHeight);
    FlatStatuses statuses;
    const SimDevice& device = environment_.Device();
    MediaPlayerHandle player = 0;
    ASSERT_EQ(MediaPlayerCreate(device.type, Utf16(device.address).c_str(), device.port,
                                Utf16(device.userName).c_str(), Utf16(device.password).c_str(),
                                kCameraChannel, nullptr, 1, 0, &player),
              MEDIAPLAYER_OK);
    // The order is play status, device status, frame, error; the two in the middle are left null
    // because this test does not need them.
    const MediaPlayerCallbacks callbacks{OnFlatPlayStatus, nullptr, nullptr, OnFlatError};
    ASSERT_EQ(MediaPlayerSetDelegate(player, &callbacks, &statuses), MEDIAPLAYER_OK);
    MediaPlayerWindow window = nullptr;
    ASSERT_EQ(MediaPlayerBuildWindow(player, host.Handle(), &window), MEDIAPLAYER_OK);
    ASSERT_TRUE(hostkit::WaitUntil([&] {
        // Locked anew for each poll, so that a callback can add its status between two polls.
        const std::lock_guard lock(statuses.mutex);
        return !statuses.play.empty() && statuses.play.back() == vidrexsdk::kPlaying;
    }));
    // A start value other than the expected status, so that the check fails if the call returns
    // without writing it.
    int32_t status = -7;
    EXPECT_EQ(MediaPlayerGetPlayStatus(player, &status), MEDIAPLAYER_OK);
    EXPECT_EQ(status, vidrexsdk::kPlaying);
    // The camera dies; the host lets the player go while it reconnects.
    camera_->Kill();
    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
    // Taken only after the release. Held during it, the lock could block a callback that the
    // release waits for.
    const std::lock_guard lock(statuses.mutex);
    // Also true for an empty list, since the release may come before any error is reported.
    // Otherwise only the lost link and failed tries to reconnect are accepted.
    EXPECT_TRUE(std::all_of(statuses.errors.begin(), statuses.errors.end(), [](int32_t code) {
        return code == vidrexsdk::kLinkLost || code == vidrexsdk::kSourceUnreachable;
    }));
}

}  // namespace
}  // namespace e2e
