/*
 * Sets up what a live-source test plays through and turns waiting for its effects into one-line
 * checks. A test makes a media file, may serve it from a camera, and passes the device text to
 * Connect. Connect has to come before the calls that reach the Vidrex or its listener, since they
 * dereference the device it creates. The Saw helpers wait for a matching event, while ErrorCount
 * counts just those recorded so far.
 */
#include "vidrexsdk_live_support.h"

namespace vidrexsdk_test {

using vidrexsdk::kOk;

std::filesystem::path TestMedia(const rtspcamera::MediaSpec& spec) {
    std::string error;
    const auto path = rtspcamera::MakeMedia(spec, rtspcamera::MediaCacheFolder(), error);
    if (!path) {
        // ADD_FAILURE records the failure without leaving the test, so the caller runs on with an
        // empty path.
        ADD_FAILURE() << error;
        return {};
    }
    return *path;
}

rtspcamera::CameraConfig CameraServing(const std::filesystem::path& file, const std::string& auth,
                                       const std::string& video, const std::string& audio) {
    rtspcamera::CameraConfig config;
    config.auth = auth;
    config.users.push_back({kCamera.userName, kCamera.password});
    config.mounts.push_back({"/cam", file, video, audio});
    return config;
}

void LiveSourceTest::StartCamera(const rtspcamera::CameraConfig& config) {
    std::string error;
    camera_ = rtspcamera::RtspCamera::Start(config, work_.Path(), error);
    ASSERT_TRUE(camera_) << error;
}

void LiveSourceTest::Connect(const std::string& devices) {
    // The old Vidrex goes before the device file it was given, and the new file stands before the
    // new Vidrex is made.
    device_.reset();
    file_.reset();
    file_.emplace(devices);
    device_.emplace();
    // Leaves before V() would dereference a null Vidrex.
    ASSERT_TRUE(device_->vidrex);
    ASSERT_EQ(V().SetDisplayWindow(window_.Handle()), kOk);
}

LONG LiveSourceTest::OpenLive(LONG channel) {
    LONG out = 0;
    return V().OpenLive(channel, out, 1, nullptr);
}

LONG LiveSourceTest::Control(LONG command, LONG parameter) {
    LONG out = 0;
    return V().PlayControl(command, parameter, out, 1, nullptr);
}

VidrexStreamCounters LiveSourceTest::Counters() {
    VidrexStreamCounters counters{};
    EXPECT_EQ(VidrexGetStreamCounters(device_->vidrex.get(), &counters), kOk);
    return counters;
}

bool LiveSourceTest::WaitPainted(std::int64_t count) {
    // Fixed before the wait, so earlier frames do not count: with 40 painted, a count of 25 waits
    // for 65.
    const std::int64_t target = Counters().paintedFrames + count;
    return WaitUntil([&] { return Counters().paintedFrames >= target; });
}

bool LiveSourceTest::SawPlayStatus(LONG status) {
    return Listener().WaitFor(Event::kPlayStatus,
                              [&](const Event& e) { return e.second == status; });
}

bool LiveSourceTest::SawDevStatus(LONG status) {
    return Listener().WaitFor(Event::kDevStatus,
                              [&](const Event& e) { return e.first == 1 && e.second == status; });
}

bool LiveSourceTest::SawError(LONG code, Event* found) {
    return Listener().WaitFor(
        Event::kError, [&](const Event& e) { return e.first == code; }, found);
}

std::size_t LiveSourceTest::ErrorCount(LONG code) {
    std::size_t count = 0;
    for (const Event& e : Listener().EventsOf(Event::kError)) {
        count += e.first == code ? 1 : 0;
    }
    return count;
}

}  // namespace vidrexsdk_test
