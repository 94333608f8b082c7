// What a recordings folder's names and index file say: the segment names
// that carry a start time, and the index lines that are kept or refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "recorded_media.h"
#include "recordings/recordings_index.h"
#include "recordings/segment_name.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

struct NameCase {
    const char* name;
    const char* start;  // null: not a segment name
    // Rows that state no container expect MP4; for a refused name the value is not looked at.
    SegmentContainer container = SegmentContainer::kMp4;
};

// GoogleTest finds this overload by the argument's namespace and prints the name for a failed
// case, not the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

class SegmentNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SegmentNames, GiveTheirStartAndContainer) {
    const NameCase& c = GetParam();
    const auto parsed = ParseSegmentName(c.name);
    // A refused name ends the test here, before the lines that need a parsed value. The message
    // may read parsed->start because it is evaluated only when the expectation fails, which means
    // a value is there.
    if (c.start == nullptr) {
        EXPECT_FALSE(parsed.has_value()) << "start " << parsed->start;
        return;
    }
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->start, Seconds(c.start) * kMillisPerSecond);
    EXPECT_EQ(parsed->container, c.container);
}

// The extension's case does not matter, but the date and time must be real and the digits
// complete: hour 24, minute 60, a seven-digit date and a sign in place of a digit are all refused.
INSTANTIATE_TEST_SUITE_P(
    Recordings, SegmentNames,
    ::testing::Values(
        NameCase{"20240307-130509.mp4", "2024-03-07 13:05:09"},
        NameCase{"20240307-130509.MKV", "2024-03-07 13:05:09", SegmentContainer::kMatroska},
        NameCase{"20241231-235959.ts", "2024-12-31 23:59:59", SegmentContainer::kMpegTs},
        NameCase{"20240229-000000.mp4", "2024-02-29 00:00:00"},  // a leap day
        NameCase{"20230229-000000.mp4", nullptr},                // no such day
        NameCase{"20240307-240000.mp4", nullptr}, NameCase{"20240307-126000.mp4", nullptr},
        NameCase{"20240307-130509.avi", nullptr},
        NameCase{"20240307-130509.mp4.part", nullptr},  // still being written
        NameCase{"20240307-130509.tmp.mp4", nullptr}, NameCase{"20240307_130509.mp4", nullptr},
        NameCase{"2024037-130509.mp4", nullptr}, NameCase{"+0240307-130509.mp4", nullptr},
        NameCase{"20240307-130509", nullptr}, NameCase{"20240307-130509.", nullptr},
        NameCase{"recordings.index", nullptr}, NameCase{"", nullptr}));

TEST(RecordingsIndex, KeepsGoodLinesAndNamesEachBadOne) {
    // Lines end in either \r\n or \n, and the last has no line end at all. A space or a tab parts
    // time from name, and a name may itself hold a space, as "door 2.mkv" does; the blanks after
    // it are dropped.
    const std::string text =
        "# front door\r\n"
        "\n"
        "2024-03-07 13:00:00 door-1.mp4\r\n"
        "2024-03-07 13:00:10.48\tdoor 2.mkv  \n"
        "2024-03-07 13:00:20.5 door-3.ts\n"
        "2024-03-07 13:00:30 ../etc/passwd.mp4\n"
        "2024-03-07 13:00:40 door-1.mp4\n"
        "2024-03-07 13:00:50door-5.mp4\n"
        "2024-03-07 13:01:00.1234 door-6.mp4\n"
        "2024-03-07 13:01:10 door-7.avi\n"
        "2024-02-30 13:01:20 door-8.mp4\n"
        "2024-03-07 13:01:30 .\n"
        "2024-03-07 13:01:40 door\x01.mp4\n"
        "2024-03-07 13:01:50.\tdoor-11.mp4\n"
        "2024-03-07 13:02:00\n" +
        std::string("2024-03-07 13:02:10 ") + std::string(kMaxIndexLineLength, 'x') + ".mp4\n" +
        "2024-03-07 13:02:20 C:\\door-13.mp4";
    const RecordingsIndex index = ParseRecordingsIndex(text);

    ASSERT_EQ(index.entries.size(), 3U);
    EXPECT_EQ(index.entries[0].fileName, "door-1.mp4");
    EXPECT_EQ(index.entries[0].start, Seconds("2024-03-07 13:00:00") * kMillisPerSecond);
    EXPECT_EQ(index.entries[1].fileName, "door 2.mkv");
    EXPECT_EQ(index.entries[1].start, Seconds("2024-03-07 13:00:10") * kMillisPerSecond + 480);
    EXPECT_EQ(index.entries[2].start, Seconds("2024-03-07 13:00:20") * kMillisPerSecond + 500);

    const int badLines[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    ASSERT_EQ(index.problems.size(), std::size(badLines));
    for (std::size_t i = 0; i < std::size(badLines); ++i) {
        EXPECT_EQ(index.problems[i].rfind("line " + std::to_string(badLines[i]) + ": ", 0), 0U)
            << index.problems[i];
    }
    EXPECT_NE(index.problems[1].find("listed again"), std::string::npos) << index.problems[1];
}

}  // namespace
}  // namespace vidrexsdk_test
