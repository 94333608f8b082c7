// Event delivery: on the library's own thread, never after DeleteVidrex, and
// open to a host that calls back into the library from inside an event.
#include <gtest/gtest.h>

#include <atomic>

#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

// Counts deliveries and fails when one arrives after the count was frozen.
class CountingListener final : public IAppListener {
  public:
    void OnPlayStatus(LONG, LONG) override { Count(); }
    void OnDevStatus(LONG, LONG) override { Count(); }
    void OnError(LONG, const char*) override { Count(); }
    void OnMP4DownloadStatus(LONG, const char*) override { Count(); }

    std::atomic<int> delivered{0};
    std::atomic<bool> frozen{false};
    std::atomic<int> afterFreeze{0};

  private:
    void Count() {
        // Slow enough that deletes land while events are queued and in flight.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (frozen.load()) {
            ++afterFreeze;
        }
        ++delivered;
    }
};

TEST(VidrexSdkEvents, NoEventAfterDeleteVidrexReturns) {
    const ScopedDeviceFile file;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        CountingListener listener;
        Vidrex* vidrex = GetVidrex();
        ASSERT_NE(vidrex, nullptr);
        vidrex->Op44(&listener);
        ASSERT_EQ(Configure(*vidrex, kCamera), kOk);
        LONG out = 0;
        // Each failed open queues an error event; each open a play status.
        for (int i = 0; i < 50; ++i) {
            vidrex->OpenArchive(1, i % 2 == 0 ? "2024-03-07 13:00:00" : "2024-03-07 12:30:00", out,
                                1, nullptr);
        }
        DeleteVidrex(vidrex);
        listener.frozen = true;
        const int before = listener.delivered.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(listener.afterFreeze.load(), 0);
        EXPECT_EQ(listener.delivered.load(), before);
    }
}

TEST(VidrexSdkEvents, DeleteWaitsForTheDeliveryInFlight) {
    const ScopedDeviceFile file;
    struct Blocking final : IAppListener {
        void OnPlayStatus(LONG, LONG) override {
            inside = true;
            while (!release.load()) {
                std::this_thread::yield();
            }
            done = true;
        }
        std::atomic<bool> inside{false}, release{false}, done{false};
    } listener;
    Connected device;
    device.vidrex->Op44(&listener);
    LONG out = 0;
    ASSERT_EQ(device.vidrex->OpenArchive(1, "2024-03-07 13:00:00", out, 1, nullptr), kOk);
    ASSERT_TRUE(WaitUntil([&] { return listener.inside.load(); }));

    std::atomic<bool> deleted{false};
    std::thread deleter([&] {
        device.vidrex.reset();
        deleted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(deleted.load()) << "DeleteVidrex returned while a delivery was in flight";
    listener.release = true;
    deleter.join();
    EXPECT_TRUE(listener.done.load());
}

TEST(VidrexSdkEvents, HostMayCallBackIntoTheLibraryFromInsideAnEvent) {
    // The system's Play() and Seek() run from a play status callback: a pause
    // answered by play, a seek, then a stop.
    const ScopedDeviceFile file;
    Connected device;
    Vidrex* vidrex = device.vidrex.get();
    std::atomic<int> reentered{0};
    device.listener.SetHook([&](const Event& e) {
        if (e.kind != Event::kPlayStatus) {
            return;
        }
        LONG out = 0;
        const int step = ++reentered;
        vidrex->GetPlayState();
        SVIDEO_FRAMETIME frameTime{};
        vidrex->GetFrameTime(&frameTime);
        if (step == 2) {  // paused: Play()
            vidrex->PlayControl(kCommandPlay, 1, out, 1, nullptr);
        } else if (step == 3) {  // playing again: Seek()
            vidrex->OpenArchive(1, "2024-03-07 12:05:00", out, 1, nullptr);
        } else if (step == 4) {  // playing after the seek: Stop()
            vidrex->PlayControl(kCommandStop, 1, out, 1, nullptr);
        }
    });
    LONG out = 0;
    ASSERT_EQ(vidrex->OpenArchive(1, "2024-03-07 13:00:00", out, 1, nullptr), kOk);
    ASSERT_EQ(vidrex->PlayControl(kCommandPause, 1, out, 1, nullptr), kOk);
    ASSERT_TRUE(device.listener.WaitFor(Event::kPlayStatus,
                                        [](const Event& e) { return e.second == kStopped; }));
    EXPECT_EQ(vidrex->GetPlayState(), kStopped);
    std::vector<LONG> statuses;
    for (const Event& e : device.listener.EventsOf(Event::kPlayStatus)) {
        statuses.push_back(e.second);
    }
    EXPECT_EQ(statuses, (std::vector<LONG>{kPlaying, kPaused, kPlaying, kPlaying, kStopped}));
}

TEST(VidrexSdkEvents, HostMayDeleteTheVidrexFromInsideAnEvent) {
    const ScopedDeviceFile file;
    RecordingListener listener;
    std::atomic<Vidrex*> vidrex{GetVidrex()};
    std::atomic<bool> deleted{false};
    listener.SetHook([&](const Event& e) {
        if (e.kind == Event::kPlayStatus) {
            DeleteVidrex(vidrex.exchange(nullptr));
            deleted = true;
        }
    });
    vidrex.load()->Op44(&listener);
    ASSERT_EQ(Configure(*vidrex.load(), kCamera), kOk);
    LONG out = 0;
    ASSERT_EQ(vidrex.load()->OpenArchive(1, "2024-03-07 13:00:00", out, 1, nullptr), kOk);
    EXPECT_TRUE(WaitUntil([&] { return deleted.load(); }));
    const std::size_t count = listener.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(listener.Count(), count);
}

TEST(VidrexSdkEvents, PollingThreadAndHostThreadMayCallAtOnce) {
    // The system polls the play state and frame time on a timer thread while
    // its user-interface thread steers the stream.
    const ScopedDeviceFile file;
    Connected device;
    Vidrex* vidrex = device.vidrex.get();
    LONG out = 0;
    ASSERT_EQ(vidrex->OpenArchive(1, "2024-03-07 13:00:00", out, 1, nullptr), kOk);
    std::atomic<bool> stop{false};
    std::thread poller([&] {
        while (!stop.load()) {
            if (vidrex->GetPlayState() == kPlaying) {
                SVIDEO_FRAMETIME frameTime{};
                vidrex->GetFrameTime(&frameTime);
                EXPECT_EQ(frameTime.text[sizeof frameTime.text - 1], '\0');
            }
        }
    });
    const LONG commands[] = {kCommandPause,  kCommandPlay,      kCommandNextFrame,
                             kCommandRewind, kCommandPrevFrame, kCommandPlay};
    for (int i = 0; i < 200; ++i) {
        vidrex->PlayControl(commands[i % 6], 2, out, 1, nullptr);
        if (i % 50 == 0) {
            vidrex->OpenArchive(1, "2024-03-07 13:20:00", out, 1, nullptr);
        }
    }
    stop = true;
    poller.join();
}

TEST(VidrexSdkEvents, DownloadEventsGoToTheExportListener) {
    const ScopedDeviceFile file;
    Connected device;
    RecordingListener exporter;
    device.vidrex->SetExportListener(&exporter);
    const std::string clip = (file.Dir().Path() / "clip.mp4").string();
    EXPECT_NE(device.vidrex->MP4Download(1, kDownloadStart, "2024-03-07 12:30:00", 0,
                                         "2024-03-07 12:31:00", 0, VIDEO_FORMAT{}, clip.c_str()),
              kOk);
    EXPECT_TRUE(exporter.WaitFor(Event::kDownloadStatus,
                                 [](const Event& e) { return e.first == kDownloadFailed; }));
    device.vidrex.reset();
    EXPECT_TRUE(device.listener.EventsOf(Event::kDownloadStatus).empty());
}

}  // namespace
}  // namespace vidrexsdk_test
