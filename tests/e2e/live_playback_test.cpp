// The player control of the real module, live, against the simulated
// recorder: placed in a host window it plays, reports its play status and
// frame times on threads other than the host's, draws into its window, and
// logs its close.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "hostkit/portable_runtime.h"
#include "platform/win32/win32.h"
#include "player_events.h"
#include "report_text.h"
#include "sim_environment.h"
#include "support/pipe_without_writer.h"

namespace e2e {
namespace {

using TarvelMediaControl::TarvelMediaPlayer;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The channel is a parameter of its own so that a test can ask for one the device does not have.
// The widened texts are temporaries that last until the constructor has returned.
std::unique_ptr<TarvelMediaPlayer> LivePlayer(const SimDevice& device, LONG channel) {
    return std::make_unique<TarvelMediaPlayer>(device.type, WideText(device.address).c_str(),
                                               device.port, WideText(device.userName).c_str(),
                                               WideText(device.password).c_str(), channel, nullptr,
                                               true, false);
}

TEST(LivePlaybackE2E, PlaysIntoItsWindowAndReportsFromOtherThreads) {
    // The order of these locals matters: they are destroyed in reverse, so the player goes before
    // the events its callbacks write to, the host window and the environment.
    SimEnvironment environment;
    HostWindow host(kWidth, kHeight);
    PlayerEvents events;
    auto player = LivePlayer(environment.Device(), environment.Device().channel);
    // Attached before the window is built, so that statuses from the very start of playing are
    // recorded.
    events.Attach(*player);

    const HWND window = player->BuildWindow(host.Handle());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MoveWindow(window, 0, 0, kWidth, kHeight, TRUE));
    player->SetDisplaySize(kWidth, kHeight);

    ASSERT_TRUE(hostkit::WaitUntil([&] { return events.LastPlayStatus() == vidrexsdk::kPlaying; }))
        << "play statuses: " << ::testing::PrintToString(events.PlayStatuses());
    EXPECT_EQ(player->GetPlayStatus(), vidrexsdk::kPlaying);
    ASSERT_TRUE(hostkit::WaitUntil([&] { return !events.FrameTimes().empty(); }))
        << "no frame-time callback";
    // Checks that the text reads as a time; a live stream has no fixed time to compare with.
    EXPECT_GE(SecondsOf(events.FrameTimes().front()), 0)
        << "frame time " << events.FrameTimes().front();
    // A picture, not the class brush's flat background.
    EXPECT_TRUE(hostkit::WaitUntil([&] { return DistinctColours(window) > 8; }))
        << DistinctColours(window) << " colour(s) in the window";

    // Taken once a play status and a frame time have come, so the list is not empty; none_of would
    // pass on an empty list and prove nothing. Device status and error callbacks do not record
    // their thread, so they are not judged here.
    const auto threads = events.CallbackThreads();
    EXPECT_TRUE(std::none_of(threads.begin(), threads.end(), [](std::thread::id id) {
        return id == std::this_thread::get_id();
    })) << "a callback came on the host's thread";
    EXPECT_FALSE(events.DeviceStatuses().empty()) << "no device status";
    EXPECT_TRUE(events.Errors().empty()) << events.Errors().front().description;

    // Called outright instead of left to the destructor, so that the window and the log can be
    // checked afterwards.
    player->Dispose();
    EXPECT_FALSE(IsWindow(window));
    const auto log = environment.Log();
    EXPECT_EQ(log.WithMessage(L"Dispose starting...").size(), 1U);
    EXPECT_EQ(log.WithMessage(L"Dispose finished!").size(), 1U);
    // The channel is written out in the expected text, so this relies on the simulated device's
    // channel being 1.
    EXPECT_FALSE(log.Containing(L"[OnPlayStatus] channel[1] status[2]").empty());
    EXPECT_TRUE(log.Parse().wellFormed);
}

TEST(LivePlaybackE2E, UnknownChannelReachesTheErrorCallbackAndNeverPlays) {
    SimEnvironment environment;
    HostWindow host(kWidth, kHeight);
    PlayerEvents events;
    auto player = LivePlayer(environment.Device(), 9);
    events.Attach(*player);
    // The window is built even for a channel the device lacks; the failure arrives through the
    // error callback, not as a null window.
    ASSERT_NE(player->BuildWindow(host.Handle()), nullptr);

    ASSERT_TRUE(hostkit::WaitUntil([&] { return !events.Errors().empty(); }))
        << "no error callback";
    const auto error = events.Errors().front();
    EXPECT_EQ(error.code, vidrexsdk::kUnknownChannel);
    EXPECT_NE(error.description.find("channel 9"), std::string::npos) << error.description;
    // Searched as a whole, so even a short spell of playing before the error would fail the test.
    const auto statuses = events.PlayStatuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), vidrexsdk::kPlaying), 0);
    player->Dispose();
}

TEST(LivePlaybackE2E, TestDeviceTellsReachableFromRefused) {
    SimEnvironment environment;
    const SimDevice& device = environment.Device();
    // Varies just the address and the password, so each refusal below has a single cause.
    const auto test = [&](const std::string& address, const std::string& password) {
        return TarvelMediaPlayer::TestDevice(device.type, WideText(address).c_str(), device.port,
                                             WideText(device.userName).c_str(),
                                             WideText(password).c_str());
    };
    EXPECT_TRUE(test(device.address, device.password));
    // This address comes from a block reserved for documentation, so no real host should answer at
    // it.
    EXPECT_FALSE(test("192.0.2.99", device.password));
    EXPECT_FALSE(test(device.address, device.password + "x"));
}

// A device file that is a pipe with nothing behind it once hung the device
// test for good.
TEST(LivePlaybackE2E, TestDeviceReturnsWhenTheDeviceFileIsAPipe) {
    SimEnvironment environment;
    const SimDevice& device = environment.Device();
    const test_support::PipeWithoutWriter pipe(environment.File("devices.json").parent_path());
    // Opening a pipe for reading normally blocks until a writer comes, so a plain open of this
    // path would not return.
    ASSERT_TRUE(hostkit::SetEnvironment(vidrexsdk::kDevicesVariable, pipe.Path()));
    // The address, user name and password are right, so false comes from the device file and not
    // from a refused login. A hang would show as a test that does not end, not as a failed
    // expectation.
    EXPECT_FALSE(TarvelMediaPlayer::TestDevice(device.type, WideText(device.address).c_str(),
                                               device.port, WideText(device.userName).c_str(),
                                               WideText(device.password).c_str()));
}

}  // namespace
}  // namespace e2e
