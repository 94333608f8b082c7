// Live video from real cameras: GStreamer's RTSP server on 127.0.0.1 serving
// files the ffmpeg program made, played into a window; logins, a server that
// dies and comes back, pausing, snapshots, the device test.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <set>

#include "vidrexsdk_live_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;
using Clock = std::chrono::steady_clock;

// Brings a test to the point where a picture is playing: PlayCamera serves a generated file as a
// camera, connects a device whose channel 1 points at it, opens live and waits for the playing
// status. Tests then go on with Control, Counters and WaitPainted. Tests that must act before the
// stream plays call StartCamera and Connect themselves.
class VidrexSdkLiveCamera : public LiveSourceTest {
  protected:
    // A failing ASSERT leaves this helper alone: the test is marked failed, but its next line
    // still runs.
    void PlayCamera(const rtspcamera::MediaSpec& spec, const std::string& extra = "") {
        StartCamera(CameraServing(TestMedia(spec), "digest", spec.video, spec.audio));
        Connect(DevicesWithLive(CameraSource(camera_->Address("/cam"), extra)));
        ASSERT_EQ(OpenLive(), kOk);
        ASSERT_TRUE(SawPlayStatus(kPlaying));
    }
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The spec serves twice: it makes the file the camera sends, and its width and height
// are what the counters must show.
struct CodecCase {
    const char* name;
    rtspcamera::MediaSpec spec;
    const char* transport;
};

// WithParamInterface adds just GetParam; TestWithParam would bring in a second ::testing::Test
// beside the fixture's own.
class VidrexSdkLiveCodecs : public VidrexSdkLiveCamera,
                            public ::testing::WithParamInterface<CodecCase> {};

// Repeats the steps of PlayCamera by hand, because the audio has to be on before the stream opens
// and the state that OpenLive hands back is checked too.
TEST_P(VidrexSdkLiveCodecs, PlayAtTheStreamsOwnSizeWithTheAudioRouted) {
    const CodecCase& c = GetParam();
    StartCamera(CameraServing(TestMedia(c.spec), "digest", c.spec.video, c.spec.audio));
    // Builds one more member for the channel's "live" object: the first row gives "transport":
    // "tcp".
    Connect(DevicesWithLive(CameraSource(camera_->Address("/cam"),
                                         std::string(R"("transport": ")") + c.transport + "\"")));
    ASSERT_EQ(V().SetAudioStream(TRUE), kOk);
    LONG out = 0;
    // OpenLive does not wait for the camera: it succeeds with the state still at connecting, and
    // playing arrives later as an event.
    ASSERT_EQ(V().OpenLive(1, out, 1, nullptr), kOk);
    EXPECT_EQ(out, kConnecting);
    ASSERT_TRUE(SawPlayStatus(kPlaying));
    ASSERT_TRUE(WaitPainted(10));
    const VidrexStreamCounters counters = Counters();
    EXPECT_EQ(counters.width, c.spec.width);
    EXPECT_EQ(counters.height, c.spec.height);
    // One thread decodes a camera's stream up to 1080p.
    EXPECT_EQ(counters.decoderThreads, 1);
    // A stream that was dropped and opened again would count 2 here.
    EXPECT_EQ(counters.connections, 1);
    // Waited for rather than read once, since ten painted pictures do not prove that a sound
    // packet has come through yet.
    EXPECT_TRUE(WaitUntil([&] { return Counters().audioPackets > 0; }));
    // The window shows the picture, not the background: many colours.
    const auto surface = window_.Surface();
    // The set drops repeated pixel values, so its size is the number of different colours: a plain
    // background would give 1.
    std::set<std::uint32_t> colours(surface.pixels.begin(), surface.pixels.end());
    EXPECT_GT(colours.size(), 100U);
    for (const Event& e : Listener().EventsOf(Event::kError)) {
        ADD_FAILURE() << e.first << ": " << e.text;
    }
}

// The four rows pair each video codec with each transport. They stop at 1080p, the size up to
// which the test may expect a single decoder thread.
INSTANTIATE_TEST_SUITE_P(
    Streams, VidrexSdkLiveCodecs,
    ::testing::Values(CodecCase{"H264_360p_AAC_TCP", {640, 360, "h264", "aac", 10}, "tcp"},
                      CodecCase{"H265_720p_PCMU_TCP", {1280, 720, "h265", "pcmu", 4}, "tcp"},
                      CodecCase{"H264_1080p_PCMA_UDP", {1920, 1080, "h264", "pcma", 4}, "udp"},
                      CodecCase{"H265_1080p_AAC_UDP", {1920, 1080, "h265", "aac", 4}, "udp"}),
    [](const ::testing::TestParamInfo<CodecCase>& row) { return std::string(row.param.name); });

// The camera does send AAC, and 25 painted pictures give it time to arrive, so a count of 0 comes
// from the audio never being switched on here and not from looking too early.
TEST_F(VidrexSdkLiveCamera, AudioOffHandsNothingToTheAudioPath) {
    PlayCamera({640, 360, "h264", "aac", 10});
    ASSERT_TRUE(WaitPainted(25));
    EXPECT_EQ(Counters().audioPackets, 0);
}

// One login to try. Where the camera's password and the entry's differ, the stream can play only
// through the user info in the address.
struct LoginCase {
    const char* name;
    const char* auth;
    const char* cameraPassword;  // what the camera accepts
    const char* entryPassword;   // the device entry's (and the host's)
    const char* ownUserInfo;     // in the address, or null
    // Chooses the half of the test that applies: true expects a picture, false expects the refusal
    // and what follows it.
    bool plays;
};

// Does not use PlayCamera, as each row needs its own password in the camera, in the device entry
// and in the login.
class VidrexSdkLiveLogins : public LiveSourceTest,
                            public ::testing::WithParamInterface<LoginCase> {};

TEST_P(VidrexSdkLiveLogins, UseTheDeviceEntrysCredentialsUnlessTheAddressHasItsOwn) {
    const LoginCase& c = GetParam();
    rtspcamera::CameraConfig config =
        CameraServing(TestMedia({640, 360, "h264", "aac", 10}), c.auth);
    // Replaces the accepted users with a single one, so no other password can let a row through.
    config.users = {{kCamera.userName, c.cameraPassword}};
    StartCamera(config);
    std::string address = camera_->Address("/cam");
    if (c.ownUserInfo != nullptr) {
        address.insert(std::string("rtsp://").size(), std::string(c.ownUserInfo) + "@");
    }
    // dump() escapes the password and adds the quotes around it, which is why the text before it
    // ends without one. The timeout is long so that a quick refusal can be told from an attempt
    // that ran out of time.
    const std::string devices =
        R"({"devices": [{"type": 1, "address": "127.0.0.1", "port": 8000, "userName": ")" +
        std::string(kCamera.userName) + R"(", "password": )" +
        nlohmann::json(c.entryPassword).dump() + R"(, "channels": [{"number": 1, "live": )" +
        CameraSource(address, R"("timeoutMs": 30000)") + "}]}]}";
    file_.emplace(devices);
    // The host logs in with the entry's password even where the camera expects another, so a wrong
    // password shows up at the camera and not at this login.
    device_.emplace(DeviceLogin{1, "127.0.0.1", 8000, kCamera.userName, c.entryPassword});
    ASSERT_EQ(V().SetDisplayWindow(window_.Handle()), kOk);

    const auto opened = Clock::now();
    ASSERT_EQ(OpenLive(), kOk);
    if (c.plays) {
        EXPECT_TRUE(SawPlayStatus(kPlaying));
        EXPECT_TRUE(WaitPainted(5));
        EXPECT_EQ(V().GetConnectStatus(), kConnected);
        return;
    }
    Event refused{};
    ASSERT_TRUE(SawError(kCameraLoginRefused, &refused));
    // Answered by the camera, not by the 30 s timeout.
    EXPECT_LT(Clock::now() - opened, std::chrono::seconds(10));
    // The address must appear so that a reader can tell which camera refused, while the password
    // tried must not.
    EXPECT_NE(refused.text.find(camera_->Address("/cam")), std::string::npos) << refused.text;
    EXPECT_EQ(refused.text.find(c.entryPassword), std::string::npos) << refused.text;
    // A refused login stops the stream, unlike a lost link, which puts it back to connecting.
    EXPECT_TRUE(SawPlayStatus(kStopped));
    EXPECT_EQ(V().GetPlayState(), kStopped);
    EXPECT_EQ(V().GetConnectStatus(), kConnectRefused);
    // Refused for good: no attempt follows on its own; playing again tries.
    EXPECT_EQ(ErrorCount(kCameraLoginRefused), 1U);
    // The second refusal proves that the play command made a fresh attempt; the exact count of 1
    // before it shows that none had been made until then.
    EXPECT_EQ(Control(kCommandPlay), kOk);
    EXPECT_TRUE(WaitUntil([&] { return ErrorCount(kCameraLoginRefused) == 2; }));
}

// The awkward passwords hold characters that have a meaning inside an address, such as @, : and /,
// and the digest one also ends in a space. In the last row the entry's password is wrong on
// purpose, so it plays only if the address's own login wins.
INSTANTIATE_TEST_SUITE_P(
    Logins, VidrexSdkLiveLogins,
    ::testing::Values(
        LoginCase{"Basic", "basic", "camera-test-pw", "camera-test-pw", nullptr, true},
        LoginCase{"Digest", "digest", "camera-test-pw", "camera-test-pw", nullptr, true},
        LoginCase{"BasicWithAwkwardCharacters", "basic", "p@ss:w/rd%?#[]", "p@ss:w/rd%?#[]",
                  nullptr, true},
        LoginCase{"DigestWithAwkwardCharacters", "digest", "p@ss:w/rd%?#[] ", "p@ss:w/rd%?#[] ",
                  nullptr, true},
        LoginCase{"BasicWrongPassword", "basic", "camera-test-pw", "not-the-password", nullptr,
                  false},
        LoginCase{"DigestWrongPassword", "digest", "camera-test-pw", "not-the-password", nullptr,
                  false},
        LoginCase{"AddressCarriesItsOwn", "digest", "cam-own-pw", "not-the-password",
                  "operator:cam-own-pw", true}),
    [](const ::testing::TestParamInfo<LoginCase>& row) { return std::string(row.param.name); });

TEST_F(VidrexSdkLiveCamera, KilledServerIsReconnectedWhenItComesBack) {
    PlayCamera({640, 360, "h264", "aac", 10});
    ASSERT_TRUE(WaitPainted(5));
    RecordingListener& events = Listener();
    // Marks where the events of the outage begin, so the connecting and playing of the first start
    // stay out of the order checked below.
    const std::size_t before = events.Count();

    camera_->Kill();
    Event lost{};
    ASSERT_TRUE(SawError(kLinkLost, &lost));
    EXPECT_NE(lost.text.find("reconnecting in 1 s"), std::string::npos) << lost.text;
    EXPECT_TRUE(SawDevStatus(kDeviceDisconnected));
    EXPECT_TRUE(SawPlayStatus(kConnecting));
    EXPECT_EQ(V().GetPlayState(), kConnecting);

    std::string error;
    ASSERT_TRUE(camera_->Restart(error)) << error;
    // The first connection counts as 1, so 2 means that the stream came back by itself, with no
    // command from the test.
    ASSERT_TRUE(WaitUntil([&] { return Counters().connections == 2; }));
    ASSERT_TRUE(WaitPainted(5));
    EXPECT_EQ(V().GetPlayState(), kPlaying);

    // In order: the link went, the stream said it is connecting, the camera
    // answered again, the picture came back.
    std::vector<std::string> order;
    const auto all = events.Events();
    // Just link losses are taken from the errors: an attempt that fails before the server is back
    // may report another code without upsetting the order.
    for (std::size_t i = before; i < all.size(); ++i) {
        const Event& e = all[i];
        if (e.kind == Event::kDevStatus) {
            order.push_back(e.second == kDeviceConnected ? "connected" : "disconnected");
        } else if (e.kind == Event::kPlayStatus) {
            order.push_back(e.second == kPlaying ? "playing" : "play " + std::to_string(e.second));
        } else if (e.kind == Event::kError && e.first == kLinkLost) {
            order.push_back("link lost");
        }
    }
    // "play 4" is kConnecting. The lists are compared whole, so a status reported twice fails the
    // test as much as a missing one.
    const std::vector<std::string> expected = {"disconnected", "play 4", "link lost", "connected",
                                               "playing"};
    EXPECT_EQ(order, expected);
}

TEST_F(VidrexSdkLiveCamera, PauseHoldsThePictureAndPlayShowsTheCameraAgain) {
    PlayCamera({640, 360, "h264", "aac", 10});
    ASSERT_TRUE(WaitPainted(5));
    ASSERT_EQ(Control(kCommandPause), kOk);
    EXPECT_EQ(V().GetPlayState(), kPaused);
    EXPECT_TRUE(SawPlayStatus(kPaused));
    // A frame being painted may still land; after that, none.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::int64_t held = Counters().paintedFrames;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // An equal count after 400 ms of a running camera shows that pictures are held back, not
    // merely late.
    EXPECT_EQ(Counters().paintedFrames, held);
    EXPECT_GT(Counters().packets, 0);

    // Play is refused with the value 2 and accepted without it three lines on. The refused
    // commands must leave the pause in a state from which plain play resumes.
    EXPECT_EQ(Control(kCommandPlay, 2), kNotOnLive);
    EXPECT_EQ(Control(kCommandRewind), kNotOnLive);
    EXPECT_EQ(Control(kCommandNextFrame), kNotOnLive);
    ASSERT_EQ(Control(kCommandPlay), kOk);
    EXPECT_EQ(V().GetPlayState(), kPlaying);
    EXPECT_TRUE(WaitPainted(5));
}

TEST_F(VidrexSdkLiveCamera, SnapshotsAreTheLastPictureAtTheStreamsOwnSize) {
    PlayCamera({640, 360, "h264", "aac", 10});
    ASSERT_TRUE(WaitPainted(1));
    unique_vidrex_picture picture(GetVidrexPicture());
    // One capture serves both files, so the two formats are written from the same picture.
    ASSERT_EQ(V().CapturePicture(picture.get()), kOk);
    for (const char* name : {"shot.jpg", "shot.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = (work_.Path() / name).string();
        const LONG saved = std::string(name).ends_with(".jpg") ? picture->SaveJpeg(path.c_str())
                                                               : picture->SaveImage(path.c_str());
        ASSERT_EQ(saved, kOk);
        int width = 0;
        int height = 0;
        int channels = 0;
        // stbi_info reads the size from the file's header without decoding the picture, and fails
        // if the format is not recognised.
        ASSERT_TRUE(stbi_info(path.c_str(), &width, &height, &channels));
        // The stream's size, not the 320 by 180 window's.
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 360);
    }
}

// Follows one counter: 1 after ten pictures, 2 after the window's new size, 3 after the zoom, and
// still 3 after more painting. A scaler built for each picture would be far beyond that.
TEST_F(VidrexSdkLiveCamera, ScalerIsSetUpAgainOnlyWhenTheSizeOrTheZoomChanges) {
    PlayCamera({640, 360, "h264", "aac", 10});
    ASSERT_TRUE(WaitPainted(10));
    EXPECT_EQ(Counters().converterBuilds, 1);
    ASSERT_TRUE(MoveWindow(window_.Handle(), 0, 0, 200, 100, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return Counters().converterBuilds == 2; }));
    ASSERT_EQ(V().SetDigitalZoom(20), kOk);
    ASSERT_TRUE(WaitUntil([&] { return Counters().converterBuilds == 3; }));
    ASSERT_TRUE(WaitPainted(10));
    EXPECT_EQ(Counters().converterBuilds, 3);
}

// No live stream is opened, so the answer cannot come from a stream's state. The second call must
// ask the camera anew, or it would repeat the first answer.
TEST_F(VidrexSdkLiveCamera, DeviceTestConnectsToTheCamera) {
    StartCamera(CameraServing(TestMedia({640, 360, "h264", "aac", 10})));
    Connect(DevicesWithLive(CameraSource(camera_->Address("/cam"))));
    EXPECT_EQ(V().GetConnectStatus(), kConnected);
    camera_->Kill();
    EXPECT_EQ(V().GetConnectStatus(), kConnectNoAnswer);
}

TEST_F(VidrexSdkLiveCamera, DeletingTheVidrexFromInsideItsEventStopsTheStream) {
    StartCamera(CameraServing(TestMedia({640, 360, "h264", "aac", 10})));
    Connect(DevicesWithLive(CameraSource(camera_->Address("/cam"))));
    std::atomic<bool> deleting{false};
    std::atomic<bool> deleted{false};
    // Takes the object out of its owner, since the hook deletes it and the fixture would otherwise
    // delete it a second time.
    Vidrex* vidrex = device_->vidrex.release();
    Listener().SetHook([&deleting, &deleted, vidrex](const Event& e) {
        // exchange returns the earlier value, so the first playing event alone goes on to delete,
        // even if another arrives while DeleteVidrex is running.
        if (e.kind == Event::kPlayStatus && e.second == kPlaying && !deleting.exchange(true)) {
            DeleteVidrex(vidrex);
            deleted = true;  // last: the test's frame may go once this is seen
        }
    });
    LONG out = 0;
    ASSERT_EQ(vidrex->OpenLive(1, out, 1, nullptr), kOk);
    ASSERT_TRUE(WaitUntil([&] { return deleted.load(); }));
    // Counted once the deletion has returned: an event in the next 300 ms would come from a stream
    // that outlived its object.
    const std::size_t count = Listener().Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Listener().Count(), count);
}

}  // namespace
}  // namespace vidrexsdk_test
