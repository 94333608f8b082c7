// MP4Download of recorded segments: a stream copy of the range from the key
// frame at or before its start, across segment files and gaps, with progress
// from the bytes copied; and the ranges and files it cannot copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "clip_inspection.h"
#include "clips/recording_clip.h"
#include "recorded_media.h"
#include "recordings/recordings_folder.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;
namespace fs = std::filesystem;

constexpr double kKeyFrameSeconds =
    static_cast<double>(kRecordedKeyFrameInterval) / kRecordedFramesPerSecond;
constexpr double kFrameSeconds = 1.0 / kRecordedFramesPerSecond;

class RecordingsExport : public ::testing::Test {
  protected:
    explicit RecordingsExport(const std::string& devices = {})
        : file(devices.empty() ? ScopedDeviceFile() : ScopedDeviceFile(devices)),
          device(kSegmentRecorder) {}

    Vidrex& V() { return *device.vidrex.get(); }
    std::string PathOf(const std::string& name) const {
        return (file.Dir().Path() / name).string();
    }
    LONG Start(LONG channel, const char* from, const char* to, const std::string& path) {
        return V().MP4Download(channel, kDownloadStart, from, 0, to, 0, VIDEO_FORMAT{},
                               path.c_str());
    }
    // The statuses of one clip, once its final one has come.
    std::vector<LONG> StatusesOf(const std::string& path) {
        device.listener.WaitFor(Event::kDownloadStatus, [&](const Event& e) {
            return e.text == path && (e.first == kDownloadDone || e.first < 0);
        });
        std::vector<LONG> statuses;
        for (const Event& e : device.listener.EventsOf(Event::kDownloadStatus)) {
            if (e.text == path) {
                statuses.push_back(e.first);
            }
        }
        return statuses;
    }
    std::vector<Event> ErrorsOf(LONG code) {
        std::vector<Event> errors;
        for (const Event& e : device.listener.EventsOf(Event::kError)) {
            if (e.first == code) {
                errors.push_back(e);
            }
        }
        return errors;
    }

    ScopedDeviceFile file;
    Connected device;
};

struct ClipCase {
    const char* name;
    LONG channel;
    const char* codec;
    const char* from;
    const char* to;
    double keyFrameBefore;   // seconds from the key frame at or before `from` to `from`
    double recordedSeconds;  // of video in the clip, from that key frame
};

void PrintTo(const ClipCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordingClips : public RecordingsExport, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(RecordingClips, CopyTheRangeFromTheKeyFrameBeforeItsStart) {
    const ClipCase& c = GetParam();
    const std::string clip = PathOf(std::string(c.name) + ".mp4");
    ASSERT_EQ(Start(c.channel, c.from, c.to, clip), kOk);
    const std::vector<LONG> statuses = StatusesOf(clip);
    ASSERT_FALSE(statuses.empty());
    ASSERT_EQ(statuses.back(), kDownloadDone) << ::testing::PrintToString(statuses);
    EXPECT_EQ(statuses.front(), 0);
    for (std::size_t i = 1; i < statuses.size(); ++i) {
        EXPECT_GT(statuses[i], statuses[i - 1]) << ::testing::PrintToString(statuses);
    }

    const ClipInfo info = InspectClip(clip);
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(info.codec, c.codec);
    EXPECT_EQ(info.width, kRecordedWidth);
    const double range = static_cast<double>(Seconds(c.to) - Seconds(c.from));
    // The range, and before it no more than one key-frame interval; after
    // it at most the frames that a frame before the end refers to.
    EXPECT_GE(info.seconds, range + c.keyFrameBefore - kFrameSeconds / 2);
    EXPECT_LE(info.seconds, range + c.keyFrameBefore + 2.5 * kFrameSeconds);
    EXPECT_LE(info.seconds, range + kKeyFrameSeconds + 2.5 * kFrameSeconds);

    const ClipDecode decode = DecodeClip(clip);
    EXPECT_EQ(decode.errors, 0);
    // Every recorded frame of the clip, and none twice (two frames of slack
    // for the frames decoded before the end that show after it).
    const double frames = c.recordedSeconds * kRecordedFramesPerSecond;
    EXPECT_GE(static_cast<double>(decode.frames), frames);
    EXPECT_LE(static_cast<double>(decode.frames), frames + 2);
    EXPECT_NEAR(decode.lastSeconds - decode.firstSeconds, info.seconds - kFrameSeconds,
                kFrameSeconds / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, RecordingClips,
    ::testing::Values(ClipCase{"h264_three_segments", kH264Channel, "h264", "2024-03-07 12:00:05",
                               "2024-03-07 12:00:25", 1, 21},
                      ClipCase{"h265_three_segments", kH265Channel, "hevc", "2024-03-07 12:00:05",
                               "2024-03-07 12:00:25", 1, 21},
                      // Starting on a key frame, the clip starts there.
                      ClipCase{"h264_from_a_key_frame", kH264Channel, "h264", "2024-03-07 12:00:12",
                               "2024-03-07 12:00:14", 0, 2},
                      // The gap stays a gap: 6 s before it, 5 s after it.
                      ClipCase{"h264_across_the_gap", kH264Channel, "h264", "2024-03-07 12:00:25",
                               "2024-03-07 12:00:45", 1, 11},
                      // Starting in the gap, the clip starts with the first recorded frame
                      // after it; its time line begins there.
                      ClipCase{"h264_from_the_gap", kH264Channel, "h264", "2024-03-07 12:00:35",
                               "2024-03-07 12:00:45", -5, 5},
                      ClipCase{"transport_stream", kContainersChannel, "h264",
                               "2024-03-07 13:00:03", "2024-03-07 13:00:07", 1, 5},
                      ClipCase{"matroska", kContainersChannel, "h264", "2024-03-07 13:01:03",
                               "2024-03-07 13:01:07", 1, 5}));

TEST_F(RecordingsExport, RangesWithNothingRecordedFailWithAClearError) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    };
    const Case cases[] = {{"in the gap", "2024-03-07 12:00:31", "2024-03-07 12:00:39"},
                          {"before the first", "2024-03-07 11:00:00", "2024-03-07 12:00:00"},
                          {"after the last", "2024-03-07 12:00:50", "2024-03-07 13:00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = PathOf(std::string(c.name) + ".mp4");
        EXPECT_EQ(Start(kH264Channel, c.from, c.to, clip), kOutsideRecordings);
        EXPECT_EQ(StatusesOf(clip), std::vector<LONG>{kDownloadFailed});
        Event error;
        ASSERT_TRUE(device.listener.WaitFor(
            Event::kError, [&](const Event& e) { return e.text.find(c.from) != std::string::npos; },
            &error));
        EXPECT_EQ(error.first, kOutsideRecordings);
        EXPECT_NE(error.text.find("nothing is recorded"), std::string::npos) << error.text;
        EXPECT_FALSE(fs::exists(clip));
    }
}

// A folder of a test's own, read through channel kOwnFolderChannel. The
// folder is a base, made before the device file that names it.
struct OwnFolder {
    test_support::TempDir folder;
};

class OwnRecordingsExport : private OwnFolder, public RecordingsExport {
  protected:
    OwnRecordingsExport() : RecordingsExport(SegmentRecorderWithFolder(OwnFolder::folder.Path())) {}
    using OwnFolder::folder;
};

TEST_F(OwnRecordingsExport, DamagedSegmentsAreSkippedWithOneErrorEach) {
    const fs::path made = RecordingsFolder("h264");
    CopySegment(made / "20240307-120000.mp4", folder.Path() / "20240307-120000.mp4");
    CopyTruncated(made / "20240307-120010.mp4", folder.Path() / "20240307-120010.mp4", 0.6);
    CopyWithCorruptHeader(made / "20240307-120020.mp4", folder.Path() / "20240307-120020.mp4");

    for (const char* name : {"first.mp4", "second.mp4"}) {
        const std::string clip = PathOf(name);
        ASSERT_EQ(Start(kOwnFolderChannel, "2024-03-07 12:00:02", "2024-03-07 12:00:08", clip),
                  kOk);
        EXPECT_EQ(StatusesOf(clip).back(), kDownloadDone);
    }
    const std::vector<Event> errors = ErrorsOf(kUnreadableRecording);
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_NE(errors[0].text.find("20240307-120010.mp4"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[1].text.find("20240307-120020.mp4"), std::string::npos) << errors[1].text;

    // Past the good segment nothing is recorded now.
    const std::string late = PathOf("late.mp4");
    EXPECT_EQ(Start(kOwnFolderChannel, "2024-03-07 12:00:12", "2024-03-07 12:00:18", late),
              kOutsideRecordings);
    EXPECT_EQ(ErrorsOf(kUnreadableRecording).size(), 2U);
}

TEST_F(OwnRecordingsExport, ARangeAcrossAChangeOfCodecIsRefused) {
    CopySegment(RecordingsFolder("h264") / "20240307-120000.mp4",
                folder.Path() / "20240307-120000.mp4");
    CopySegment(RecordingsFolder("h265") / "20240307-120010.mp4",
                folder.Path() / "20240307-120010.mp4");
    const std::string clip = PathOf("mixed.mp4");
    EXPECT_EQ(Start(kOwnFolderChannel, "2024-03-07 12:00:05", "2024-03-07 12:00:15", clip),
              kFormatChange);
    EXPECT_EQ(StatusesOf(clip), std::vector<LONG>{kDownloadFailed});
    ASSERT_EQ(ErrorsOf(kFormatChange).size(), 1U);
    EXPECT_NE(ErrorsOf(kFormatChange)[0].text.find("20240307-120010.mp4"), std::string::npos);
    // Each part on its own is one clip.
    const std::string part = PathOf("part.mp4");
    ASSERT_EQ(Start(kOwnFolderChannel, "2024-03-07 12:00:10", "2024-03-07 12:00:15", part), kOk);
    EXPECT_EQ(StatusesOf(part).back(), kDownloadDone);
}

// A copy cancelled part way: the clip maker stops at once and the download
// removes what it wrote. Driven from inside the copy, so no timing decides
// whether the cancel lands before the end.
TEST(RecordingClipCancel, StopsPartWayAndTheFileIsRemoved) {
    const ScopedDeviceFile file;
    const auto set = ScanRecordingsFolder(RecordingsFolder("h264").generic_string());
    const std::string clip = (file.Dir().Path() / "cancelled.mp4").string();
    const Micros from = Seconds("2024-03-07 12:00:00") * kMicrosPerSecond;
    const Micros to = Seconds("2024-03-07 12:00:30") * kMicrosPerSecond;
    ClipMaker copy = RecordingClipMaker(set, from, to);
    bool sawFile = false;
    std::atomic<bool> stop{false};
    ClipMaker cancelling = [&](const std::string& name, ClipProgress& outer) {
        ClipProgress inner(
            [&](LONG percent) {
                outer.Percent(percent);
                if (percent >= 20 && !stop) {
                    sawFile = fs::exists(name);
                    stop = true;
                }
            },
            stop);
        return copy(name, inner);
    };
    RecordingListener listener;
    EventDispatcher events;
    events.SetListener(EventRoute::kExport, &listener);
    {
        ClipDownload download(clip, cancelling, events);
        ASSERT_TRUE(listener.WaitFor(Event::kDownloadStatus,
                                     [](const Event& e) { return e.first < 0 || e.first == 100; }));
    }
    events.Stop();
    const std::vector<Event> statuses = listener.EventsOf(Event::kDownloadStatus);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().first, kDownloadCancelled);
    EXPECT_LT(statuses[statuses.size() - 2].first, 30);
    EXPECT_TRUE(sawFile);
    EXPECT_FALSE(fs::exists(clip));
}

}  // namespace
}  // namespace vidrexsdk_test
