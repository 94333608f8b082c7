// A recordings folder read into segments and stretches: start times from the
// names or the index file, durations from the files, gaps kept, and files
// that cannot be read left out with their reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "recorded_media.h"
#include "recordings/recordings_folder.h"
#include "recordings/recordings_index.h"
#include "support/temp_dir.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;
namespace fs = std::filesystem;

// Microseconds are the unit of segment durations, stretch bounds and SegmentAt. The texts passed
// here hold whole seconds, so a finer time is made by adding to the result, as in At("2024-03-07
// 12:00:19") + 999999.
Micros At(const char* timeText) {
    return Seconds(timeText) * kMicrosPerSecond;
}

// In C++20 u8string() returns char8_t text, which does not convert to std::string by itself, so
// the code units are copied one by one and the bytes stay UTF-8.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The stretches of the recordings as [start, end) text pairs, to compare in
// one line.
std::vector<std::pair<std::string, std::string>> StretchTexts(const RecordingSet& set) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const Stretch& stretch : set.Stretches()) {
        // Stretch bounds are in microseconds and are brought down to seconds for the text. A bound
        // that is off by less than a second can therefore pass here; the exact length is checked
        // on segment.duration.
        texts.emplace_back(hostkit::FormatTimeText(stretch.start / kMicrosPerSecond),
                           hostkit::FormatTimeText(stretch.end / kMicrosPerSecond));
    }
    return texts;
}

// Three segments of 10 s from 12:00:00 touch end to start and join into one stretch up to
// 12:00:30. The fourth starts at 12:00:40, 10 s after that end, and stays a stretch of its own.
// The index test expects the same pairs from renamed copies.
const std::vector<std::pair<std::string, std::string>> kMadeStretches{
    {"2024-03-07 12:00:00", "2024-03-07 12:00:30"}, {"2024-03-07 12:00:40", "2024-03-07 12:00:50"}};

// The parameter is a folder name for RecordingsFolder. One set of expectations serves each codec
// because the folders hold segments of the same times and size.
class RecordingsFolders : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordingsFolders, SegmentsMakeStretchesWithTheGapBetween) {
    const auto set = ScanRecordingsFolder(Utf8(RecordingsFolder(GetParam())));
    // The streamed front() is evaluated only when the expectation fails, that is, when there is at
    // least one problem; on an empty list it must not be called.
    EXPECT_TRUE(set->Problems().empty()) << set->Problems().front().description;
    ASSERT_EQ(set->Segments().size(), 4U);
    for (const RecordedSegment& segment : set->Segments()) {
        SCOPED_TRACE(segment.fileName);
        // ffprobe gives each 10.000000 s.
        EXPECT_EQ(segment.duration, 10 * kMicrosPerSecond);
        EXPECT_EQ(segment.format.width, kRecordedWidth);
    }
    EXPECT_EQ(StretchTexts(*set), kMadeStretches);

    // SegmentAt gives an index into Segments(), which is in order of start. A segment holds its
    // start but not its end: 12:00:19.999999 is still in segment 1, and one microsecond later, at
    // 12:00:20, segment 2 begins.
    EXPECT_EQ(set->SegmentAt(At("2024-03-07 12:00:00")), 0U);
    EXPECT_EQ(set->SegmentAt(At("2024-03-07 12:00:19") + 999999), 1U);
    EXPECT_EQ(set->SegmentAt(At("2024-03-07 12:00:20")), 2U);
    // The end of a stretch is already outside it. A time at that end, in the gap or before the
    // first segment gives no value, not the nearest segment.
    EXPECT_FALSE(set->SegmentAt(At("2024-03-07 12:00:30")).has_value());
    EXPECT_FALSE(set->SegmentAt(At("2024-03-07 12:00:35")).has_value());
    EXPECT_EQ(set->SegmentAt(At("2024-03-07 12:00:45")), 3U);
    EXPECT_FALSE(set->SegmentAt(At("2024-03-07 11:59:59")).has_value());
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordingsFolders, ::testing::Values("h264", "h265"));

TEST(RecordingsFolder, OtherContainersAndAFolderOfNoSegments) {
    const auto set = ScanRecordingsFolder(Utf8(RecordingsFolder("containers")));
    EXPECT_TRUE(set->Problems().empty());
    ASSERT_EQ(set->Segments().size(), 2U);
    EXPECT_EQ(set->Segments()[0].fileName, "20240307-130000.ts");
    EXPECT_EQ(set->Segments()[1].fileName, "20240307-130100.mkv");
    for (const RecordedSegment& segment : set->Segments()) {
        // The tolerance is one frame at 25 fps, 1,000,000 / 25 = 40,000 microseconds, where the
        // MP4 segments above must match exactly.
        EXPECT_NEAR(static_cast<double>(segment.duration), 10.0 * kMicrosPerSecond,
                    kMicrosPerSecond / 25.0)
            << segment.fileName;
    }
    // The first segment ends at 13:00:10 and the second starts at 13:01:00, so they do not join.
    EXPECT_EQ(set->Stretches().size(), 2U);

    const test_support::TempDir empty;
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the scan. A file whose name is not a segment's is passed over silently: it is neither
    // a segment nor a problem.
    std::ofstream(empty.Path() / "notes.txt") << "not a segment";
    const auto none = ScanRecordingsFolder(Utf8(empty.Path()));
    EXPECT_TRUE(none->Segments().empty());
    EXPECT_TRUE(none->Problems().empty());
}

TEST(RecordingsFolder, AnIndexGivesStartsToSegmentsOfAnyName) {
    const test_support::TempDir folder;
    const fs::path made = RecordingsFolder("h264");
    CopySegment(made / "20240307-120000.mp4", folder.Path() / "door-1.mp4");
    CopySegment(made / "20240307-120010.mp4", folder.Path() / "door-2.mp4");
    CopySegment(made / "20240307-120020.mp4", folder.Path() / "door-3.mp4");
    CopySegment(made / "20240307-120040.mp4", folder.Path() / "door-4.mp4");
    // Named as a segment but not in the index: not read.
    CopySegment(made / "20240307-120040.mp4", folder.Path() / "20240307-140000.mp4");
    // The lines are out of time order, with door-4 first, yet door-1 must come out as segment 0:
    // the order comes from the start times, not from the lines. The start of door-1 also carries a
    // fraction, which must not keep it from joining door-2.
    std::ofstream(folder.Path() / kRecordingsIndexName) << "# made by the test\n"
                                                           "2024-03-07 12:00:40 door-4.mp4\n"
                                                           "2024-03-07 12:00:00.000 door-1.mp4\n"
                                                           "2024-03-07 12:00:10 door-2.mp4\n"
                                                           "2024-03-07 12:00:20 door-3.mp4\n"
                                                           "2024-03-07 12:00:50 door-9.mp4\n";
    const auto set = ScanRecordingsFolder(Utf8(folder.Path()));
    // This also shows that the copy named for 14:00:00 was not read, as it would add a third
    // stretch.
    EXPECT_EQ(StretchTexts(*set), kMadeStretches);
    ASSERT_EQ(set->Segments().size(), 4U);
    EXPECT_EQ(set->Segments()[0].fileName, "door-1.mp4");
    // The listed file that is missing is the one problem.
    ASSERT_EQ(set->Problems().size(), 1U);
    EXPECT_EQ(set->Problems()[0].fileName, "door-9.mp4");
}

TEST(RecordingsFolder, DamagedFilesAreLeftOutWithTheirReason) {
    const test_support::TempDir folder;
    const fs::path made = RecordingsFolder("h264");
    CopySegment(made / "20240307-120000.mp4", folder.Path() / "20240307-120000.mp4");
    CopyTruncated(made / "20240307-120010.mp4", folder.Path() / "20240307-120010.mp4", 0.5);
    CopyWithCorruptHeader(made / "20240307-120020.mp4", folder.Path() / "20240307-120020.mp4");
    // Closed before the scan, the file exists with a length of zero. It has to be reported like
    // the damaged ones, not passed over.
    std::ofstream fresh(folder.Path() / "20240307-120030.mp4");  // empty: a recorder's new file
    fresh.close();
    // A playlist in a segment's place is never followed to the files it
    // names (here a good one, which the scan itself passes over).
    CopySegment(made / "20240307-120040.mp4", folder.Path() / "other.mp4");
    // FFmpeg can recognise a format by its content, whatever the file's extension, and these two
    // lines are a playlist of its concat format. Were it followed, a good segment would appear at
    // 12:00:40.
    std::ofstream(folder.Path() / "20240307-120040.mp4")
        << "ffconcat version 1.0\nfile 'other.mp4'\n";
    const auto set = ScanRecordingsFolder(Utf8(folder.Path()));

    ASSERT_EQ(set->Segments().size(), 1U);
    EXPECT_EQ(set->Segments()[0].fileName, "20240307-120000.mp4");
    EXPECT_EQ(StretchTexts(*set), (std::vector<std::pair<std::string, std::string>>{
                                      {"2024-03-07 12:00:00", "2024-03-07 12:00:10"}}));
    std::vector<std::string> damaged;
    for (const RecordingProblem& problem : set->Problems()) {
        damaged.push_back(problem.fileName);
        // rfind with position 0 can match only at the very start, so this is a prefix test: each
        // description begins with its file's name and a space.
        EXPECT_EQ(problem.description.rfind(problem.fileName + " ", 0), 0U) << problem.description;
        if (problem.fileName == "20240307-120040.mp4") {
            EXPECT_NE(problem.description.find("cannot be opened"), std::string::npos)
                << problem.description;
        }
    }
    // Sorting keeps the comparison free of the order in which the scan reports problems.
    std::sort(damaged.begin(), damaged.end());
    EXPECT_EQ(damaged, (std::vector<std::string>{"20240307-120010.mp4", "20240307-120020.mp4",
                                                 "20240307-120030.mp4", "20240307-120040.mp4"}));

    // Mended (the recorder finished the file): read again and joined.
    CopySegment(made / "20240307-120010.mp4", folder.Path() / "20240307-120010.mp4");
    fs::remove(folder.Path() / "20240307-120030.mp4");
    const auto mended = ScanRecordingsFolder(Utf8(folder.Path()));
    // The segments are now those of 12:00:00 and 12:00:10. Of the four problems one was mended and
    // one removed, which leaves the corrupt header and the playlist.
    EXPECT_EQ(mended->Segments().size(), 2U);
    EXPECT_EQ(mended->Problems().size(), 2U);
}

TEST(RecordingsFolder, AMissingFolderIsOneProblem) {
    const test_support::TempDir parent;
    // Only the last part of the path is missing. The scan still returns a set, with no segments,
    // and the failure is told as a problem in it.
    const auto set = ScanRecordingsFolder(Utf8(parent.Path() / "gone"));
    EXPECT_TRUE(set->Segments().empty());
    ASSERT_EQ(set->Problems().size(), 1U);
    EXPECT_NE(set->Problems()[0].description.find("cannot be listed"), std::string::npos)
        << set->Problems()[0].description;
}

}  // namespace
}  // namespace vidrexsdk_test
