// MP4Download: a playable clip of the requested range with progress, and the
// ways a download fails or is stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "clip_inspection.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

// Runs downloads over the recordings of a device file and judges them by the events the listener
// collected.
class VidrexSdkMp4 : public ::testing::Test {
  protected:
    Vidrex& V() { return *device.vidrex.get(); }
    std::string PathOf(const char* name) const { return (file.Dir().Path() / name).string(); }
    // kOk means only that the download was accepted. How it ended comes later as a kDownloadStatus
    // event, so a caller has to wait for that before looking at the file.
    LONG Start(LONG channel, const char* from, const char* to, const std::string& path) {
        return V().MP4Download(channel, kDownloadStart, from, 0, to, 0, VIDEO_FORMAT{},
                               path.c_str());
    }
    LONG Stop() { return V().MP4Download(1, kDownloadStop, nullptr, 0, nullptr, 0, {}, nullptr); }
    // A snapshot in the order of arrival: progress values first, then the final status. Wait for
    // the final status before calling it, or the list may still grow.
    std::vector<LONG> Statuses() const {
        std::vector<LONG> statuses;
        for (const Event& e : device.listener.EventsOf(Event::kDownloadStatus)) {
            statuses.push_back(e.first);
        }
        return statuses;
    }
    bool SawStatus(LONG status) const {
        return device.listener.WaitFor(Event::kDownloadStatus,
                                       [&](const Event& e) { return e.first == status; });
    }

    // Declared before the device, so it is destroyed after it and the folder outlasts a running
    // download.
    ScopedDeviceFile file;
    Connected device;
};

// Follows one download from its first progress value to the finished file, then opens the clip to
// compare it with the requested range.
TEST_F(VidrexSdkMp4, ClipOfThreeSecondsWithProgress) {
    const std::string clip = PathOf("clip.mp4");
    ASSERT_EQ(Start(1, "2024-03-07 13:00:00", "2024-03-07 13:00:03", clip), kOk);
    ASSERT_TRUE(SawStatus(kDownloadDone));

    const std::vector<LONG> statuses = Statuses();
    // The opening 0, at least one step between, and the done status.
    ASSERT_GE(statuses.size(), 3U);
    EXPECT_EQ(statuses.front(), 0);
    EXPECT_EQ(statuses.back(), kDownloadDone);
    // Leaves out the last entry, which is the done status, and compares each other one with the
    // entry before it. Progress of 0, 40, 70 passes; a repeated 40 would fail, as each value may
    // be reported only once.
    for (std::size_t i = 1; i + 1 < statuses.size(); ++i) {
        EXPECT_GT(statuses[i], statuses[i - 1]);
        EXPECT_LT(statuses[i], kDownloadDone);
    }
    for (const Event& e : device.listener.EventsOf(Event::kDownloadStatus)) {
        EXPECT_EQ(e.text, clip);
        // Events come on a thread of the library, so what a listener touches has to stand being
        // used from there.
        EXPECT_NE(e.thread, std::this_thread::get_id());
    }

    const ClipInfo info = InspectClip(clip);
    ASSERT_TRUE(info.opened);
    EXPECT_NEAR(info.seconds, 3.0, 0.15);
    // The length has some tolerance but the frame count is exact: a clip that also took the frame
    // at 13:00:03 would be one too many.
    EXPECT_EQ(info.frames, 3 * kClipFramesPerSecond);
    EXPECT_EQ(info.width, kClipWidth);
    EXPECT_EQ(info.height, kClipHeight);
}

// A refusal is told three ways: the returned code, an error event with the same code, and a failed
// status naming the clip.
TEST_F(VidrexSdkMp4, RangesThatCannotBeDownloadedFailAtOnce) {
    struct Case {
        const char* name;
        LONG channel;
        const char* from;
        const char* to;
        LONG result;
    };
    // A range has to be recorded throughout; it is not trimmed to the part that is. 12:05 to 13:05
    // fails because it spans 12:30, which the first case shows to be unrecorded. The end must also
    // lie after the start, so equal times are refused.
    const Case cases[] = {
        {"between recordings", 1, "2024-03-07 12:30:00", "2024-03-07 12:31:00", kOutsideRecordings},
        {"over the end", 1, "2024-03-07 12:09:00", "2024-03-07 12:11:00", kOutsideRecordings},
        {"across the gap", 1, "2024-03-07 12:05:00", "2024-03-07 13:05:00", kOutsideRecordings},
        {"end before start", 1, "2024-03-07 13:00:05", "2024-03-07 13:00:01", kInvalidArgument},
        {"empty range", 1, "2024-03-07 13:00:05", "2024-03-07 13:00:05", kInvalidArgument},
        {"no such channel", 7, "2024-03-07 13:00:00", "2024-03-07 13:00:01", kUnknownChannel},
        {"bad time", 1, "13:00:00", "2024-03-07 13:00:01", kBadTimeText},
        {"no time", 1, nullptr, "2024-03-07 13:00:01", kBadTimeText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = PathOf((std::string(c.name) + ".mp4").c_str());
        EXPECT_EQ(Start(c.channel, c.from, c.to, clip), c.result);
        EXPECT_TRUE(device.listener.WaitFor(Event::kError,
                                            [&](const Event& e) { return e.first == c.result; }));
        // The clip's path ties the status to this case, since several cases share an error code.
        EXPECT_TRUE(device.listener.WaitFor(Event::kDownloadStatus, [&](const Event& e) {
            return e.first == kDownloadFailed && e.text == clip;
        }));
        EXPECT_FALSE(std::filesystem::exists(clip));
    }
    // Without a path there is no file to write, which counts as a file error and not as an invalid
    // argument.
    EXPECT_EQ(V().MP4Download(1, kDownloadStart, "2024-03-07 13:00:00", 0, "2024-03-07 13:00:01", 0,
                              {}, nullptr),
              kFileError);
    EXPECT_EQ(
        V().MP4Download(1, 2, "2024-03-07 13:00:00", 0, "2024-03-07 13:00:01", 0, {}, "x.mp4"),
        kInvalidArgument);
}

// The folder is missing, but that is found only when the worker opens the file. Start therefore
// still returns kOk, and the failure arrives as events.
TEST_F(VidrexSdkMp4, UnwritableFileFailsOnTheWorker) {
    const std::string clip = PathOf("no-such-folder/clip.mp4");
    ASSERT_EQ(Start(1, "2024-03-07 13:00:00", "2024-03-07 13:00:01", clip), kOk);
    EXPECT_TRUE(SawStatus(kDownloadFailed));
    EXPECT_TRUE(device.listener.WaitFor(Event::kError,
                                        [](const Event& e) { return e.first == kFileError; }));
}

// The range is long enough (half an hour) that no machine finishes it before
// the stop arrives.
TEST_F(VidrexSdkMp4, StopEndsTheDownloadWithTheCancelledStatus) {
    const std::string clip = PathOf("long.mp4");
    ASSERT_EQ(Start(1, "2024-03-07 13:00:00", "2024-03-07 13:30:00", clip), kOk);
    // One download at a time: a second is refused while the first runs, even for another file.
    EXPECT_EQ(Start(1, "2024-03-07 13:00:00", "2024-03-07 13:00:01", PathOf("second.mp4")),
              kDownloadBusy);
    // The first progress value shows that the download is under way, so the stop meets a running
    // worker.
    ASSERT_TRUE(SawStatus(0));
    EXPECT_EQ(Stop(), kOk);
    // Stop waits for the worker, so the final status is on its way already.
    EXPECT_TRUE(SawStatus(kDownloadCancelled));
    EXPECT_FALSE(std::filesystem::exists(clip));
    // Nothing may follow the cancelled status, not even progress that was reported just before the
    // stop.
    EXPECT_EQ(Statuses().back(), kDownloadCancelled);
    EXPECT_EQ(Stop(), kOk);  // nothing left to stop

    // A new download may start once the last one ended.
    ASSERT_EQ(Start(1, "2024-03-07 13:00:00", "2024-03-07 13:00:01", PathOf("after.mp4")), kOk);
    EXPECT_TRUE(SawStatus(kDownloadDone));
}

// A host may start its next download from inside the done status of the
// last one, on the library's event thread.
TEST_F(VidrexSdkMp4, TheNextDownloadStartsFromInsideTheDoneStatus) {
    // Shared with the hook, which may still run for a late event after the
    // test body has returned.
    struct Answer {
        // Lets the hook start one download only. The second download's done status runs the hook
        // again, and without this flag each would start another.
        std::atomic<bool> started{false};
        // Set after the result, so a test thread that sees it true also reads the finished result.
        std::atomic<bool> given{false};
        std::atomic<LONG> result{kOk};
    };
    const auto answer = std::make_shared<Answer>();
    const std::string next = PathOf("next.mp4");
    device.listener.SetHook([this, answer, next](const Event& e) {
        // The flag is tested last, so that progress events do not use it up.
        if (e.kind == Event::kDownloadStatus && e.first == kDownloadDone &&
            !answer->started.exchange(true)) {
            answer->result = Start(1, "2024-03-07 13:00:00", "2024-03-07 13:00:01", next);
            answer->given = true;
        }
    });
    ASSERT_EQ(Start(1, "2024-03-07 13:00:00", "2024-03-07 13:00:01", PathOf("first.mp4")), kOk);
    ASSERT_TRUE(WaitUntil([&] { return answer->given.load(); }));
    EXPECT_EQ(answer->result.load(), kOk);
    // Both downloads report done; the path tells the second from the first.
    EXPECT_TRUE(device.listener.WaitFor(Event::kDownloadStatus, [&](const Event& e) {
        return e.first == kDownloadDone && e.text == next;
    }));
}

// Both ways of ending a Vidrex cancel its download and leave no file. The second Start also shows
// that the same Vidrex takes a new download after Close.
TEST_F(VidrexSdkMp4, CloseAndDeleteCancelARunningDownload) {
    const std::string first = PathOf("closed.mp4");
    ASSERT_EQ(Start(1, "2024-03-07 13:00:00", "2024-03-07 13:30:00", first), kOk);
    V().Close();
    EXPECT_TRUE(SawStatus(kDownloadCancelled));
    EXPECT_FALSE(std::filesystem::exists(first));

    const std::string second = PathOf("deleted.mp4");
    ASSERT_EQ(Start(1, "2024-03-07 13:00:00", "2024-03-07 13:30:00", second), kOk);
    device.vidrex.reset();
    // Only the Vidrex is gone; the listener lives on and can still be asked. The pause below gives
    // a late event time to show itself as a higher count.
    const std::size_t count = device.listener.Count();
    EXPECT_FALSE(std::filesystem::exists(second));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(device.listener.Count(), count) << "an event after DeleteVidrex";
}

}  // namespace
}  // namespace vidrexsdk_test
