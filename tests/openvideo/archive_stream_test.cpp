// Archive playback's pace and edges: forward and backward play move through
// the recordings at the speed asked for (key frames alone past the
// threshold), and stop at the edges of the stretch with the edge frame held.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "archive/archive_stream.h"
#include "recorded_media.h"
#include "recordings/recordings_folder.h"
#include "vidrexsdk/vidrexsdk.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;
using Clock = std::chrono::steady_clock;

constexpr Micros kFrame = kMicrosPerSecond / kRecordedFramesPerSecond;

Micros At(const char* timeText, Micros plus = 0) {
    return Seconds(timeText) * kMicrosPerSecond + plus;
}

struct Reported {
    std::mutex mutex;
    std::vector<LONG> statuses;
    std::vector<std::string> errors;
};

std::unique_ptr<ArchiveStream> OpenAt(Micros start, const std::shared_ptr<Reported>& reported) {
    ArchiveStreamSettings settings;
    settings.channel = kH264Channel;
    settings.recordings = ScanRecordingsFolder(RecordingsFolder("h264").generic_string());
    settings.start = start;
    ArchiveStreamReports reports;
    reports.playStatus = [reported](LONG status) {
        const std::lock_guard lock(reported->mutex);
        reported->statuses.push_back(status);
    };
    reports.error = [reported](LONG, std::string description) {
        const std::lock_guard lock(reported->mutex);
        reported->errors.push_back(std::move(description));
    };
    std::string problem;
    auto stream = ArchiveStream::Open(std::move(settings), std::move(reports), problem);
    EXPECT_NE(stream, nullptr) << problem;
    return stream;
}

struct PaceCase {
    const char* name;
    const char* start;
    LONG speed;  // negative: backward
    bool keysOnly;
};

void PrintTo(const PaceCase& c, std::ostream* out) {
    *out << c.name;
}

class ArchivePace : public ::testing::TestWithParam<PaceCase> {};

// Recording time per second of wall time, within generous bounds: the
// machine may be loaded, and the measure is taken over 1.5 s.
TEST_P(ArchivePace, RecordingTimeMovesAtTheSpeedAskedFor) {
    const PaceCase& c = GetParam();
    const auto reported = std::make_shared<Reported>();
    auto stream = OpenAt(At(c.start), reported);
    ASSERT_NE(stream, nullptr);
    stream->Play(c.speed);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Micros firstTime = stream->FrameTime();
    const std::int64_t firstDecoded = stream->Counters().decodedFrames;
    const auto firstWall = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Micros lastTime = stream->FrameTime();
    const std::int64_t decoded = stream->Counters().decodedFrames - firstDecoded;
    const double wall = std::chrono::duration<double>(Clock::now() - firstWall).count();
    EXPECT_EQ(stream->PlayState(), kPlaying);

    const double rate = static_cast<double>(lastTime - firstTime) / kMicrosPerSecond / wall;
    EXPECT_GT(rate * c.speed, 0.0) << "wrong direction: " << rate;
    EXPECT_GE(std::abs(rate), 0.6 * std::abs(c.speed)) << rate;
    EXPECT_LE(std::abs(rate), 1.4 * std::abs(c.speed)) << rate;

    const double recordedFrames =
        std::abs(static_cast<double>(lastTime - firstTime)) / static_cast<double>(kFrame);
    if (c.keysOnly) {
        // One decoded frame for each key frame passed (every 50 frames).
        EXPECT_LE(static_cast<double>(decoded), recordedFrames / kRecordedKeyFrameInterval + 3);
    } else {
        // Every frame, backward ones decoded once each (one group at a time).
        EXPECT_GE(static_cast<double>(decoded), recordedFrames - 1);
        EXPECT_LE(static_cast<double>(decoded), recordedFrames + 2 * kRecordedKeyFrameInterval);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, ArchivePace,
    ::testing::Values(PaceCase{"forward_1x", "2024-03-07 12:00:05", 1, false},
                      PaceCase{"forward_4x_every_frame", "2024-03-07 12:00:05", 4, false},
                      PaceCase{"forward_8x_key_frames", "2024-03-07 12:00:05", 8, true},
                      PaceCase{"backward_1x", "2024-03-07 12:00:25", -1, false},
                      PaceCase{"backward_8x_key_frames", "2024-03-07 12:00:25", -8, true}));

TEST(ArchiveEdges, PlayingStopsAtEachEdgeOfTheStretchWithItsFrameHeld) {
    const auto reported = std::make_shared<Reported>();
    auto stream = OpenAt(At("2024-03-07 12:00:27"), reported);
    ASSERT_NE(stream, nullptr);
    stream->Play(2);
    ASSERT_TRUE(WaitUntil([&] { return stream->PlayState() == kAtEdge; }));
    EXPECT_EQ(stream->FrameTime(), At("2024-03-07 12:00:29", 1000000 - kFrame));

    stream->Play(-kMaxSpeed);
    ASSERT_TRUE(WaitUntil([&] { return stream->PlayState() == kPlaying; }, kDeadline));
    ASSERT_TRUE(WaitUntil([&] { return stream->PlayState() == kAtEdge; }));
    EXPECT_EQ(stream->FrameTime(), At("2024-03-07 12:00:00"));

    // At the first frame there is no frame before; the one after is next.
    stream->Step(-1);
    EXPECT_EQ(stream->FrameTime(), At("2024-03-07 12:00:00"));
    stream->Step(1);
    EXPECT_EQ(stream->FrameTime(), At("2024-03-07 12:00:00", kFrame));
    EXPECT_EQ(stream->PlayState(), kPaused);

    stream->Stop();
    const std::lock_guard lock(reported->mutex);
    EXPECT_EQ(reported->statuses, (std::vector<LONG>{kAtEdge, kAtEdge}));
    EXPECT_TRUE(reported->errors.empty());
}

TEST(ArchiveSteps, FramesForwardAndBackGiveTheSamePicturesAtEachTime) {
    const auto reported = std::make_shared<Reported>();
    auto stream = OpenAt(At("2024-03-07 12:00:09", 900000), reported);
    ASSERT_NE(stream, nullptr);
    stream->Pause();
    const Micros start = stream->FrameTime();
    // Across the boundary between two segments and back, then back past the
    // start into the group of pictures before it.
    std::vector<std::pair<Micros, std::vector<std::uint32_t>>> seen;
    seen.emplace_back(stream->FrameTime(), stream->Snapshot().pixels);
    for (int i = 0; i < 4; ++i) {
        stream->Step(1);
        seen.emplace_back(stream->FrameTime(), stream->Snapshot().pixels);
    }
    EXPECT_EQ(seen.back().first, start + 4 * kFrame);
    EXPECT_EQ(seen.back().first, At("2024-03-07 12:00:10", kFrame));
    for (int i = 3; i >= 0; --i) {
        stream->Step(-1);
        EXPECT_EQ(stream->FrameTime(), seen[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(stream->Snapshot().pixels, seen[static_cast<std::size_t>(i)].second) << i;
    }
    for (int i = 0; i < 60; ++i) {
        stream->Step(-1);
    }
    EXPECT_EQ(stream->FrameTime(), start - 60 * kFrame);
    EXPECT_EQ(stream->PlayState(), kPaused);
}

}  // namespace
}  // namespace vidrexsdk_test
