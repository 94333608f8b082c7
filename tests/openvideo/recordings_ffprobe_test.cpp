// Clips of recorded segments as the `ffprobe` and `ffmpeg` programs see them:
// the range's duration, and a decode without a single error message.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "recorded_media.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

// What the command wrote to stdout and stderr, and whether it exited with 0.
struct Output {
    std::string text;
    bool succeeded = false;
};

Output RunProgram(const std::string& command) {
    Output output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output.text += buffer;
    }
    output.succeeded = pclose(pipe) == 0;
    return output;
}

class RecordingClipsInFfmpeg : public ::testing::TestWithParam<LONG> {};

TEST_P(RecordingClipsInFfmpeg, HaveTheRangesDurationAndDecodeCleanly) {
    const ScopedDeviceFile file;
    Connected device(kSegmentRecorder);
    const std::string clip = (file.Dir().Path() / "clip.mp4").string();
    ASSERT_EQ(device.vidrex->MP4Download(GetParam(), kDownloadStart, "2024-03-07 12:00:06", 0,
                                         "2024-03-07 12:00:26", 0, VIDEO_FORMAT{}, clip.c_str()),
              kOk);
    ASSERT_TRUE(device.listener.WaitFor(Event::kDownloadStatus, [](const Event& e) {
        return e.first == kDownloadDone || e.first < 0;
    }));
    ASSERT_EQ(device.listener.EventsOf(Event::kDownloadStatus).back().first, kDownloadDone);

    const Output duration =
        RunProgram("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + clip + "'");
    ASSERT_TRUE(duration.succeeded) << duration.text;
    // 12:00:06 is a key frame: the clip is the range, give or take the
    // frames a frame before the end refers to.
    EXPECT_NEAR(std::stod(duration.text), 20.0, 0.1) << duration.text;

    const Output decode = RunProgram("ffmpeg -nostdin -v error -i '" + clip + "' -f null -");
    EXPECT_TRUE(decode.succeeded);
    EXPECT_EQ(decode.text, "");
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordingClipsInFfmpeg,
                         ::testing::Values(kH264Channel, kH265Channel));

}  // namespace
}  // namespace vidrexsdk_test
