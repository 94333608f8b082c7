// The real module and the open video library leave no part of a password in
// the memory they give back: the host's texts through both player faces,
// the device probes, the exporter, the library's settings, its device file
// (read and parsed meanwhile) and its device records. Every block freed
// meanwhile is searched for any eight characters of the password in UTF-8,
// UTF-16LE and UTF-32LE.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <mediacontrol/mediacontrol.h>
#include <mediacontrol/mediacontrol_player.h>
#include <mediacontrol/tarvel_media_player.h>

#include "hostkit/portable_runtime.h"
#include "report_text.h"
#include "sim_environment.h"
#include "support/posix/freed_memory_watch.h"

namespace e2e {
namespace {

using TarvelMediaControl::TarvelMediaPlayer;

// Characters beyond ASCII, and as long as the session's 29 bytes take; a
// short one lives inside the strings' own small buffers.
constexpr std::u32string_view kPasswords[] = {U"Zr8%yJ3!qWn5&cX7*mT2@b\u00fc\u20ac", U"Qx7!mK2#pL"};

// The device file, written from a buffer on the stack: memory the test
// frees with the password in it could be handed out again to the module and
// found when the module frees it.
bool WriteDeviceFileLeavingNoCopy(const std::string& path, const SimDevice& device) {
    char text[1024];
    const int length = std::snprintf(
        text, sizeof text,
        R"({"devices": [{"type": %d, "address": "%s", "port": %d, "userName": "%s",)"
        R"( "password": "%s", "channels": [{"number": %d, "recordings": [)"
        R"({"start": "%s", "end": "%s"}]}]}]})",
        static_cast<int>(device.type), device.address.c_str(), static_cast<int>(device.port),
        device.userName.c_str(), device.password.c_str(), static_cast<int>(device.channel),
        device.recordingStart.c_str(), device.recordingEnd.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && length > 0 && static_cast<std::size_t>(length) < sizeof text &&
                         ::write(fd, text, static_cast<std::size_t>(length)) == length;
    if (fd >= 0) {
        ::close(fd);
    }
    SecureZeroMemory(text, sizeof text);
    return written;
}

class SecretWipeE2E : public ::testing::TestWithParam<std::u32string_view> {};

TEST_P(SecretWipeE2E, NoFreedBlockHoldsAnyPartOfThePassword) {
    if (!test_support::FreedMemoryCanBeWatched()) {
        GTEST_SKIP() << "the sanitizers' allocator cannot be watched";
    }
    SimEnvironment environment;
    HostWindow host(320, 180);
    // Everything the test itself holds is made before the watch.
    const std::u32string_view password = GetParam();
    const std::vector<std::string> windows = test_support::WindowsOf(password, 8);
    const std::u16string utf16(password.begin(), password.end());
    const std::wstring wide(password.begin(), password.end());
    SimDevice device = environment.Device();
    device.password = NarrowText(wide.c_str());
    // A file the library has not read yet: it is read and parsed while
    // watched.
    const std::string file = environment.File("secret.json").string();
    ASSERT_TRUE(WriteDeviceFileLeavingNoCopy(file, device));
    ASSERT_TRUE(hostkit::SetEnvironment(vidrexsdk::kDevicesVariable, file));
    const std::u16string address(device.address.begin(), device.address.end());
    const std::u16string user(device.userName.begin(), device.userName.end());
    const std::wstring wideAddress = WideText(device.address);
    const std::wstring wideUser = WideText(device.userName);
    bool reachable = false;
    int32_t flatReachable = 0;
    int32_t playStatus = -1;

    const test_support::FreedFindings found = test_support::FreedBlocksHolding(windows, [&] {
        reachable = TarvelMediaPlayer::TestDevice(device.type, wideAddress.c_str(), device.port,
                                                  wideUser.c_str(), wide.c_str());
        MediaPlayerTestDevice(device.type, address.c_str(), device.port, user.c_str(),
                              utf16.c_str(), &flatReachable);

        MediaPlayerHandle flat = 0;
        MediaPlayerCreate(device.type, address.c_str(), device.port, user.c_str(), utf16.c_str(),
                          device.channel, nullptr, 1, 0, &flat);
        MediaPlayerWindow window = nullptr;
        if (MediaPlayerBuildWindow(flat, host.Handle(), &window) == MEDIAPLAYER_OK) {
            hostkit::WaitUntil([&] {
                MediaPlayerGetPlayStatus(flat, &playStatus);
                return playStatus == vidrexsdk::kPlaying;
            });
        }
        MediaPlayerRelease(flat);

        auto player = std::make_unique<TarvelMediaPlayer>(
            device.type, wideAddress.c_str(), device.port, wideUser.c_str(), wide.c_str(),
            device.channel, nullptr, true, false);
        player->BuildWindow(host.Handle());
        player->Dispose();
        player.reset();

        MediaExportInitialize(nullptr, nullptr, nullptr);
        MediaExportSetupDevice(device.channel, device.type, device.address.c_str(), device.port,
                               device.userName.c_str(), device.password.c_str());
        hostkit::WaitUntil([] { return MediaExportOpenSuccess(); });
        MediaExportDispose();
    });
    EXPECT_TRUE(reachable) << "the password did not reach the library whole";
    EXPECT_EQ(flatReachable, 1);
    EXPECT_EQ(playStatus, vidrexsdk::kPlaying);
    EXPECT_EQ(found.blocks, 0U) << test_support::Describe(found);
}

INSTANTIATE_TEST_SUITE_P(Passwords, SecretWipeE2E, ::testing::ValuesIn(kPasswords),
                         [](const auto& row) { return row.index == 0 ? "Long" : "Short"; });

}  // namespace
}  // namespace e2e
