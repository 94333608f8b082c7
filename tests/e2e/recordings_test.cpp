// Recorded segments through the real module: the player control's archive
// playback seeks across a gap and plays to the edge of a stretch, and the
// flat export copies three segment files into one clip.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include <mediacontrol/mediacontrol.h>
#include "player_events.h"
#include "report_text.h"
#include "sim_environment.h"

namespace e2e {
namespace {

using TarvelMediaControl::TarvelMediaPlayer;

class RecordingsE2E : public ::testing::Test {
  protected:
    void TearDown() override {
        if (player_) {
            player_->Dispose();
        }
    }
    void OpenPlayer(const char* start) {
        const SimDevice& device = environment_.Device();
        player_ = std::make_unique<TarvelMediaPlayer>(
            device.type, WideText(device.address).c_str(), device.port,
            WideText(device.userName).c_str(), WideText(device.password).c_str(),
            kRecordingsChannel, WideText(start).c_str(), false, false);
        events_.Attach(*player_);
        ASSERT_NE(player_->BuildWindow(host_.Handle()), nullptr);
        ASSERT_TRUE(
            hostkit::WaitUntil([&] { return events_.LastPlayStatus() == vidrexsdk::kPlaying; }));
    }
    SimEnvironment environment_;
    HostWindow host_{320, 180};
    PlayerEvents events_;  // before the player, which calls it
    std::unique_ptr<TarvelMediaPlayer> player_;
};

TEST_F(RecordingsE2E, ThePlayerSeeksAcrossTheGapAndStopsAtTheStretchsEnd) {
    OpenPlayer("2024-03-07 12:00:27");
    const long long opened = SecondsOf("2024-03-07 12:00:27");
    EXPECT_GE(events_.WaitForFrameTime(0, [](long long) { return true; }), opened);

    // To the end of the first stretch, held at its last frame.
    player_->FastForward(4);
    ASSERT_TRUE(hostkit::WaitUntil([&] { return events_.LastPlayStatus() == vidrexsdk::kAtEdge; }));

    // Across the gap into the second stretch, playing from there.
    player_->Seek(L"2024-03-07 12:00:45");
    const long long after =
        events_.WaitForFrameTime(events_.FrameTimes().size(), [](long long) { return true; });
    EXPECT_GE(after, SecondsOf("2024-03-07 12:00:45"));
    EXPECT_LT(after, SecondsOf("2024-03-07 12:00:50"));
}

// The flat export's callbacks are plain functions: they reach the test
// through this inbox.
struct Downloads {
    std::mutex mutex;
    std::vector<int> statuses;
};
Downloads* downloads = nullptr;

void MEDIACONTROL_CALLBACK OnError(int32_t, const char*) {}
void MEDIACONTROL_CALLBACK OnDevice(int32_t, int32_t) {}
void MEDIACONTROL_CALLBACK OnDownload(int32_t status, const char*) {
    std::lock_guard lock(downloads->mutex);
    downloads->statuses.push_back(status);
}

TEST_F(RecordingsE2E, TheExportCopiesThreeSegmentFilesIntoOneClip) {
    Downloads inbox;
    downloads = &inbox;
    MediaExportInitialize(&OnError, &OnDevice, &OnDownload);
    const SimDevice& device = environment_.Device();
    MediaExportSetupDevice(kRecordingsChannel, device.type, device.address.c_str(), device.port,
                           device.userName.c_str(), device.password.c_str());
    ASSERT_TRUE(hostkit::WaitUntil([] { return MediaExportOpenSuccess(); }));
    const auto file = environment_.File("three-segments.mp4");
    MediaExport("2024-03-07 12:00:05", "2024-03-07 12:00:25", 0, 0, file.string().c_str());
    ASSERT_TRUE(hostkit::WaitUntil([&] {
        std::lock_guard lock(inbox.mutex);
        return !inbox.statuses.empty() &&
               (inbox.statuses.back() < 0 || inbox.statuses.back() >= vidrexsdk::kDownloadDone);
    }));
    MediaExportDispose();
    downloads = nullptr;
    EXPECT_EQ(inbox.statuses.back(), vidrexsdk::kDownloadDone);
    // An ISO media file: its first box is "ftyp"; of a size that copied
    // packets (over 20 s of the segments) give, not an empty clip.
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    ASSERT_TRUE(in.read(head, sizeof head));
    EXPECT_EQ(std::string(head + 4, 4), "ftyp");
    EXPECT_GT(std::filesystem::file_size(file), 200000U);
}

}  // namespace
}  // namespace e2e
