// The decoded frames of archive playback against ffmpeg's own decode of the
// same segments: a seek lands on the exact frame, single frames forward and
// back and whole stretches in either direction give ffmpeg's pictures at
// their times, across segment boundaries, up to the stretch's edges.
#include <gtest/gtest.h>

#include <deque>

#include "archive/frame_cursor.h"
#include "recorded_media.h"
#include "recordings/recordings_folder.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;
using Result = FrameCursor::Result;

// Length of a frame in microseconds. The times below fit 25 frames a second, which makes it
// 40,000.
constexpr Micros kFrame = kMicrosPerSecond / kRecordedFramesPerSecond;

// The text gives whole seconds; `plus` adds microseconds and may exceed a second.
Micros At(const char* timeText, Micros plus = 0) {
    return Seconds(timeText) * kMicrosPerSecond + plus;
}

// ffmpeg's picture of the frame at `time` in a folder of make-recordings.
class Reference {
  public:
    // Loads the hashes of every segment up front, in the order the scan lists them. HashAt relies
    // on that order being ascending by start.
    explicit Reference(std::string folder) : folder_(std::move(folder)) {
        const auto set = ScanRecordingsFolder(RecordingsFolder(folder_).generic_string());
        for (const RecordedSegment& segment : set->Segments()) {
            segments_.push_back({segment.start, ReferenceHashes(folder_, segment.fileName)});
        }
    }

    // The hash of the frame showing at `time`, and that frame's time.
    std::string HashAt(Micros time, Micros* frameTime = nullptr) const {
        // Going from the last segment to the first, the first one that starts at or before `time`
        // is the one that can contain it.
        for (auto it = segments_.rbegin(); it != segments_.rend(); ++it) {
            if (it->start <= time) {
                // The division rounds down to the frame already showing: 5.539999 s into a segment
                // is 5539999 / 40000 = 138, the frame at 5.52 s.
                const auto index = static_cast<std::size_t>((time - it->start) / kFrame);
                if (frameTime != nullptr) {
                    *frameTime = it->start + static_cast<Micros>(index) * kFrame;
                }
                // In a gap the segment before it is chosen and the index runs past its hashes. The
                // text returned then equals no hash, so a comparison fails readably; the frame
                // time has been set all the same.
                return index < it->hashes.size() ? it->hashes[index] : "past the segment";
            }
        }
        return "before the recordings";
    }

  private:
    // hashes[i] belongs to the frame at start + i * kFrame, so the list must hold every frame of
    // the segment in display order.
    struct Segment {
        Micros start;
        std::vector<std::string> hashes;
    };
    std::string folder_;
    std::vector<Segment> segments_;
};

std::shared_ptr<const RecordingSet> SetOf(const std::string& folder) {
    return ScanRecordingsFolder(RecordingsFolder(folder).generic_string());
}

class ArchiveFrames : public ::testing::TestWithParam<const char*> {
  protected:
    // The parameter is the folder's name; reference and cursor read the same recordings.
    ArchiveFrames() : reference(GetParam()), cursor(SetOf(GetParam())) {}
    // The frame's time and ffmpeg's picture at that time.
    void ExpectFrame(const DecodedFrame& frame, Micros time) const {
        // Stays 0 if `time` is before the recordings, so the time check fails as well as the
        // picture.
        Micros expected = 0;
        const std::string hash = reference.HashAt(time, &expected);
        EXPECT_EQ(frame.time, expected) << hostkit::FormatTimeText(time / kMicrosPerSecond);
        EXPECT_EQ(FrameHash(*frame.frame.get()), hash)
            << "frame at +" << (frame.time % (60 * kMicrosPerSecond)) << " us";
    }

    Reference reference;
    FrameCursor cursor;
    std::string problem;
};

TEST_P(ArchiveFrames, ASeekLandsOnTheFrameAtOrJustBeforeTheTime) {
    const Micros times[] = {
        At("2024-03-07 12:00:00"),          // the stretch's first frame
        At("2024-03-07 12:00:05", 520000),  // inside a group of pictures
        At("2024-03-07 12:00:05", 539999),  // just before the next frame
        At("2024-03-07 12:00:06"),          // a key frame
        At("2024-03-07 12:00:09", 999999),  // a segment's last frame
        At("2024-03-07 12:00:10"),          // the next segment's first
        At("2024-03-07 12:00:29", 990000),  // the stretch's last frame
        At("2024-03-07 12:00:47", 123456),  // the stretch after the gap
    };
    // One cursor serves all the seeks, so each starts from where the last one left it, across
    // segments and the gap.
    for (const Micros time : times) {
        SCOPED_TRACE(time % (60 * kMicrosPerSecond));
        DecodedFrame frame;
        ASSERT_EQ(cursor.SeekTo(time, frame, problem), Result::kFrame) << problem;
        ExpectFrame(frame, time);
    }
    DecodedFrame none;
    // 12:00:35 lies in the gap after the stretch and 11:59:59 before the first frame. Both must
    // report an edge, neither a neighbouring frame nor a failure.
    EXPECT_EQ(cursor.SeekTo(At("2024-03-07 12:00:35"), none, problem), Result::kEdge);
    EXPECT_EQ(cursor.SeekTo(At("2024-03-07 11:59:59"), none, problem), Result::kEdge);
}

TEST_P(ArchiveFrames, AFrameForwardThenBackIsTheSamePictureAcrossASegmentBoundary) {
    DecodedFrame first;
    // 970000 lies inside the segment's last frame, which begins at 960000; one more frame of
    // 40,000 reaches the next segment.
    ASSERT_EQ(cursor.SeekTo(At("2024-03-07 12:00:09", 970000), first, problem), Result::kFrame);
    ExpectFrame(first, At("2024-03-07 12:00:09", 960000));
    DecodedFrame next;
    ASSERT_EQ(cursor.Next(next, problem), Result::kFrame) << problem;
    ExpectFrame(next, At("2024-03-07 12:00:10"));

    std::deque<DecodedFrame> before;
    // The time given is excluded and the batch runs from oldest to newest, so back() is the frame
    // directly before `next`. The limit of 100 is more than the group holds, so the key frame ends
    // the batch: 12:00:08.00 to 12:00:09.96 is 50 frames.
    ASSERT_EQ(cursor.FramesBefore(next.time, 100, before, problem), Result::kFrame) << problem;
    EXPECT_EQ(before.back().time, first.time);
    EXPECT_EQ(FrameHash(*before.back().frame.get()), FrameHash(*first.frame.get()));
    // Decoded from the key frame before it, two seconds earlier.
    EXPECT_EQ(before.front().time, At("2024-03-07 12:00:08"));
    EXPECT_EQ(before.size(), 50U);
}

TEST_P(ArchiveFrames, PlayingForwardGivesEveryFrameOnceToTheEdgeAndKeyFramesWhenAsked) {
    DecodedFrame frame;
    ASSERT_EQ(cursor.SeekTo(At("2024-03-07 12:00:00"), frame, problem), Result::kFrame);
    Micros expected = At("2024-03-07 12:00:00");
    // Starts at 1 because the seek has already delivered the first frame.
    int frames = 1;
    for (;;) {
        const Result result = cursor.Next(frame, problem);
        if (result != Result::kFrame) {
            EXPECT_EQ(result, Result::kEdge) << problem;
            break;
        }
        expected += kFrame;
        ++frames;
        // Each time must be exactly one frame after the last, which catches a skipped or repeated
        // frame even where no picture is compared.
        ASSERT_EQ(frame.time, expected);
        if (frames % 97 == 0) {
            ExpectFrame(frame, frame.time);  // a sample of the pictures
        }
    }
    EXPECT_EQ(frames, 30 * kRecordedFramesPerSecond);

    // 12:00:03 falls between two key frames, so the first one expected is 12:00:04. The last is
    // 12:00:28, as the stretch ends before 12:00:30. The loop ends on a failure too, and the
    // comparison of the whole list would show that.
    ASSERT_EQ(cursor.SeekTo(At("2024-03-07 12:00:03"), frame, problem), Result::kFrame);
    std::vector<Micros> keys;
    while (cursor.NextKey(frame, problem) == Result::kFrame) {
        ExpectFrame(frame, frame.time);
        keys.push_back(frame.time);
    }
    const std::vector<Micros> everyTwoSeconds{
        At("2024-03-07 12:00:04"), At("2024-03-07 12:00:06"), At("2024-03-07 12:00:08"),
        At("2024-03-07 12:00:10"), At("2024-03-07 12:00:12"), At("2024-03-07 12:00:14"),
        At("2024-03-07 12:00:16"), At("2024-03-07 12:00:18"), At("2024-03-07 12:00:20"),
        At("2024-03-07 12:00:22"), At("2024-03-07 12:00:24"), At("2024-03-07 12:00:26"),
        At("2024-03-07 12:00:28")};
    EXPECT_EQ(keys, everyTwoSeconds);
    // After key frames alone, single frames go on from the last of them.
    cursor.StandAt(keys.back());
    // NextKey moves from 12:00:26 to 12:00:28, and Next must then give the frame right after that
    // key frame, at 12:00:28.04.
    ASSERT_EQ(cursor.SeekTo(At("2024-03-07 12:00:26"), frame, problem), Result::kFrame);
    ASSERT_EQ(cursor.NextKey(frame, problem), Result::kFrame);
    ASSERT_EQ(cursor.Next(frame, problem), Result::kFrame) << problem;
    ExpectFrame(frame, At("2024-03-07 12:00:28", kFrame));
}

TEST_P(ArchiveFrames, PlayingBackwardGivesEveryFrameInReverseToTheStart) {
    // A small capacity decodes a group of pictures in several parts.
    for (const std::size_t capacity : {std::size_t{100}, std::size_t{7}}) {
        SCOPED_TRACE(capacity);
        // One frame past the last one: the bound is excluded, so the first frame expected is
        // 12:00:29.96.
        Micros next = At("2024-03-07 12:00:30");
        int frames = 0;
        std::deque<DecodedFrame> batch;
        for (;;) {
            const Result result = cursor.FramesBefore(next, capacity, batch, problem);
            if (result != Result::kFrame) {
                EXPECT_EQ(result, Result::kEdge) << problem;
                break;
            }
            ASSERT_LE(batch.size(), capacity);
            // Read from the back, a batch gives falling times. `next` is both the time last seen
            // and the bound of the following call, so a gap or overlap between two batches fails
            // here as well.
            for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
                ASSERT_EQ(it->time, next - kFrame);
                next = it->time;
                if (++frames % 89 == 0) {
                    ExpectFrame(*it, it->time);
                }
            }
        }
        EXPECT_EQ(frames, 30 * kRecordedFramesPerSecond);
        EXPECT_EQ(next, At("2024-03-07 12:00:00"));
    }

    std::vector<Micros> keys;
    DecodedFrame key;
    // The bound is excluded here too: passing the time of the key frame just found leads to the
    // one before it, until the start of the stretch ends the loop.
    for (Micros before = At("2024-03-07 12:00:05");
         cursor.KeyBefore(before, key, problem) == Result::kFrame; before = key.time) {
        ExpectFrame(key, key.time);
        keys.push_back(key.time);
    }
    EXPECT_EQ(keys, (std::vector<Micros>{At("2024-03-07 12:00:04"), At("2024-03-07 12:00:02"),
                                         At("2024-03-07 12:00:00")}));
}

// Every test of the fixture runs once per folder with the same fixed times, so both folders must
// hold the same timeline.
INSTANTIATE_TEST_SUITE_P(Recordings, ArchiveFrames, ::testing::Values("h264", "h265"));

TEST(ArchiveFramesOfOtherContainers, SeekAndStepInTransportStreamAndMatroska) {
    const Reference reference("containers");
    FrameCursor cursor(SetOf("containers"));
    std::string problem;
    for (const char* start : {"2024-03-07 13:00:00", "2024-03-07 13:01:00"}) {
        SCOPED_TRACE(start);
        DecodedFrame frame;
        // 3 s and 10 frames is 3.4 s, exactly 85 frames of 40,000, so the seek must return this
        // very time and not an earlier one.
        const Micros time = At(start, 3 * kMicrosPerSecond + 10 * kFrame);
        ASSERT_EQ(cursor.SeekTo(time, frame, problem), Result::kFrame) << problem;
        EXPECT_EQ(frame.time, time);
        EXPECT_EQ(FrameHash(*frame.frame.get()), reference.HashAt(time));
        ASSERT_EQ(cursor.Next(frame, problem), Result::kFrame) << problem;
        EXPECT_EQ(FrameHash(*frame.frame.get()), reference.HashAt(time + kFrame));
        std::deque<DecodedFrame> before;
        // Next has moved the cursor one frame past `time`, so this goes back over a frame already
        // given; the newest of the batch must be the one before `time`.
        ASSERT_EQ(cursor.FramesBefore(time, 100, before, problem), Result::kFrame);
        EXPECT_EQ(FrameHash(*before.back().frame.get()), reference.HashAt(time - kFrame));
    }
}

}  // namespace
}  // namespace vidrexsdk_test
