// Archive playback of recorded segments through the Vidrex: opening at a
// time, the frame time and the window's picture, pause and single frames,
// the edges of a stretch, and seeks across segments, gaps and into a gap.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "picture/vidrex_picture.h"
#include "platform/win32/surface.h"
#include "recorded_media.h"
#include "support/file_bytes.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

// Open and Control hand the result code to the test and, only on success, check the state that the
// call gave back. Tests can therefore use them for refused calls as well.
class RecordingsPlayback : public ::testing::Test {
  protected:
    RecordingsPlayback() : device(kSegmentRecorder), picture(GetVidrexPicture()) {}

    Vidrex& V() { return *device.vidrex.get(); }
    LONG Open(const char* time, LONG channel = kH264Channel) {
        LONG out = 0;
        const LONG result = V().OpenArchive(channel, time, out, 1, nullptr);
        if (result == kOk) {
            EXPECT_EQ(out, kPlaying);
        }
        return result;
    }
    LONG Control(LONG command, LONG parameter = 1) {
        LONG out = 0;
        const LONG result = V().PlayControl(command, parameter, out, 1, nullptr);
        if (result == kOk) {
            EXPECT_EQ(out, V().GetPlayState());
        }
        return result;
    }
    // The shown picture, as the BMP a snapshot writes.
    std::string Picture(const char* name) {
        // The one picture object is filled anew by each capture, then saved and read back as
        // bytes, so two shown frames can be compared as strings.
        EXPECT_EQ(V().CapturePicture(picture.get()), kOk);
        const std::string path = (file.Dir().Path() / name).string();
        EXPECT_EQ(picture->SaveImage(path.c_str()), kOk);
        return test_support::FileBytes(path);
    }
    bool SawPlayStatus(LONG status) {
        return device.listener.WaitFor(Event::kPlayStatus, [&](const Event& e) {
            // Only statuses of the H.264 channel match, so this is of no use after opening another
            // channel.
            return e.first == kH264Channel && e.second == status;
        });
    }

    // Members are built in this order and destroyed in reverse: the device file is there before
    // the device connects and is removed after it has gone.
    ScopedDeviceFile file;
    Connected device;
    unique_vidrex_picture picture;
};

TEST_F(RecordingsPlayback, OpensAtTheTimePaintsItsFrameAndPlaysOn) {
    TestWindow window(160, 90);
    ASSERT_EQ(V().SetDisplayWindow(window.Handle()), kOk);
    ASSERT_EQ(Open("2024-03-07 12:00:05"), kOk);
    EXPECT_TRUE(SawPlayStatus(kPlaying));
    const std::string opened = FrameTimeText(V());
    // Playback is already running when the time is read, so the next second is accepted too.
    EXPECT_TRUE(opened == "2024-03-07 12:00:05" || opened == "2024-03-07 12:00:06") << opened;

    // testsrc2's picture, not the window's background.
    const auto painted = window.Surface();
    ASSERT_EQ(painted.pixels.size(), 160U * 90U);
    // A plain background would give a single colour; the test picture has to give more than 20.
    std::set<std::uint32_t> colours(painted.pixels.begin(), painted.pixels.end());
    EXPECT_GT(colours.size(), 20U);

    // The time text has a fixed width with the largest unit first, so comparing strings compares
    // times.
    ASSERT_TRUE(WaitUntil([&] { return FrameTimeText(V()) >= "2024-03-07 12:00:07"; }));
    EXPECT_EQ(V().GetPlayState(), kPlaying);
    // A snapshot is the stream's own size.
    const std::string bmp = Picture("shown.bmp");
    ASSERT_GT(bmp.size(), 26U);
    // A BMP holds its width from byte 18 on, lowest byte first: 160 + 256 * 0 = 160. Without the
    // casts a signed char would read the byte 160 as -96.
    EXPECT_EQ(static_cast<unsigned char>(bmp[18]) + 256 * static_cast<unsigned char>(bmp[19]),
              kRecordedWidth);
}

TEST_F(RecordingsPlayback, PauseHoldsAndSingleFramesCrossASegmentBoundaryAndComeBack) {
    ASSERT_EQ(Open("2024-03-07 12:00:09"), kOk);
    ASSERT_EQ(Control(kCommandPause), kOk);
    EXPECT_EQ(V().GetPlayState(), kPaused);
    // Stepped to 12:00:09.960, the segment's last frame.
    const std::string held = FrameTimeText(V());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(FrameTimeText(V()), held);
    // A second holds 25 frames, so at most 25 steps lead from 12:00:09.000 to 12:00:10.000. The
    // limit of 30 ends the loop if the time never moves on, and the assertion after it then fails.
    for (int i = 0; FrameTimeText(V()) == "2024-03-07 12:00:09" && i < 30; ++i) {
        ASSERT_EQ(Control(kCommandNextFrame), kOk);
    }
    ASSERT_EQ(FrameTimeText(V()), "2024-03-07 12:00:10");
    const std::string first = Picture("first.bmp");
    // One step back from the first frame of the second file must reach the last frame of the file
    // before it.
    ASSERT_EQ(Control(kCommandPrevFrame), kOk);
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 12:00:09");
    const std::string last = Picture("last.bmp");
    EXPECT_NE(last, first);
    ASSERT_EQ(Control(kCommandNextFrame), kOk);
    // Going back and forth over the boundary has to return to the same frame, byte for byte.
    EXPECT_EQ(Picture("again.bmp"), first);
    EXPECT_EQ(V().GetPlayState(), kPaused);

    ASSERT_EQ(Control(kCommandPlay, 1), kOk);
    EXPECT_EQ(V().GetPlayState(), kPlaying);
    ASSERT_TRUE(WaitUntil([&] { return FrameTimeText(V()) >= "2024-03-07 12:00:11"; }));
}

TEST_F(RecordingsPlayback, PlayingStopsAtTheEdgesOfTheStretch) {
    ASSERT_EQ(Open("2024-03-07 12:00:28"), kOk);
    // The parameter of play is its speed: the 2 s left before 12:00:30 take about half a second at
    // 4.
    ASSERT_EQ(Control(kCommandPlay, 4), kOk);
    ASSERT_TRUE(SawPlayStatus(kAtEdge));
    EXPECT_EQ(V().GetPlayState(), kAtEdge);
    // The last frame begins at 12:00:29.960, so the text stays at second 29 and never shows the
    // stretch's end.
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 12:00:29");

    ASSERT_EQ(Control(kCommandRewind, kMaxSpeed), kOk);
    // A kAtEdge status has already come from the other edge, so the state itself is polled. The
    // way back runs through all three segments to the first frame.
    ASSERT_TRUE(WaitUntil([&] { return V().GetPlayState() == kAtEdge; }));
    EXPECT_EQ(FrameTimeText(V()), "2024-03-07 12:00:00");
    EXPECT_EQ(Control(kCommandPlay, kMaxSpeed + 1), kInvalidArgument);
    EXPECT_EQ(Control(9), kInvalidArgument);
}

TEST_F(RecordingsPlayback, SeeksCrossSegmentsAndGapsAndNeverLandInAGap) {
    ASSERT_EQ(Open("2024-03-07 12:00:02"), kOk);
    // Opening a time while a stream is open serves as the seek.
    ASSERT_EQ(Open("2024-03-07 12:00:45"), kOk);  // the stretch after the gap
    // Leaving off the last of the 19 characters accepts any second from 12:00:40 to 12:00:49, as
    // playback moves on meanwhile.
    EXPECT_EQ(FrameTimeText(V()).substr(0, 18), "2024-03-07 12:00:4");
    ASSERT_EQ(Control(kCommandPause), kOk);
    const std::string held = FrameTimeText(V());

    // A time in a gap is refused here and not moved to the next frame, unlike a download, whose
    // range may start in one.
    EXPECT_EQ(Open("2024-03-07 12:00:35"), kOutsideRecordings);
    EXPECT_TRUE(device.listener.WaitFor(Event::kError, [](const Event& e) {
        return e.first == kOutsideRecordings && e.text.find("12:00:35") != std::string::npos;
    }));
    // The stream that was open goes on as it was.
    EXPECT_EQ(V().GetPlayState(), kPaused);
    EXPECT_EQ(FrameTimeText(V()), held);

    // The stream was paused until now; Open expects kPlaying, so a successful seek also resumes
    // playback.
    ASSERT_EQ(Open("2024-03-07 12:00:20"), kOk);  // a segment's first frame
    EXPECT_EQ(FrameTimeText(V()).substr(0, 18), "2024-03-07 12:00:2");
    // Another container on another channel.
    ASSERT_EQ(Open("2024-03-07 13:01:04", kContainersChannel), kOk);
    EXPECT_EQ(FrameTimeText(V()).substr(0, 18), "2024-03-07 13:01:0");
    LONG out = 0;
    EXPECT_EQ(V().PlayControl(kCommandStop, 1, out, 1, nullptr), kOk);
    EXPECT_EQ(V().GetPlayState(), kStopped);
}

}  // namespace
}  // namespace vidrexsdk_test
