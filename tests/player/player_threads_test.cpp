// The poll timer's thread: frame-time reports, and its meeting with the
// teardown of the control; many controls on one bounded pool.
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "platform/scheduler/scheduler.h"
#include "player_fixture.h"
#include "support/message_pump.h"

namespace player_test {
namespace {

using fakes::Kind;
using fakes::Recorder;

using PlayerThreadsTest = PlayerFixture;

// Made per use: a delegate with an entry point must not outlive the
// runtime's static tables at exit.
TarvelMediaPlayer::PlaybackStatus NoStatus() {
    return [](LONG, LONG) {};
}
TarvelMediaPlayer::ErrorStatus NoError() {
    return [](LONG, const wchar_t*) {};
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : found - lines.begin();
}

TEST_F(PlayerThreadsTest, FrameTimeArrivesOnAPoolThreadWhilePlaying) {
    struct Frame {
        std::thread::id thread;
        LONG timeZone;
        std::wstring text;
    };
    struct Frames {
        std::mutex mutex;
        std::vector<Frame> received;
        std::size_t Count() {
            std::lock_guard lock(mutex);
            return received.size();
        }
    };
    const auto frames = std::make_shared<Frames>();
    Recorder::Get().SetResult("GetPlayState", 2);
    Recorder::Get().SetFrameTime("2024-03-07 13:05:09", 3600);

    TestPlayer& player = MakeLive();
    player.SetDelegate(
        NoStatus(), NoStatus(),
        [frames](LONG timeZone, const wchar_t* text) {
            std::lock_guard lock(frames->mutex);
            frames->received.push_back(
                {std::this_thread::get_id(), timeZone, text ? text : L"(null)"});
        },
        NoError());
    ASSERT_NE(Build(player), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return frames->Count() >= 2; }, std::chrono::seconds(20)));
    Drop(player);

    std::lock_guard lock(frames->mutex);
    for (const Frame& frame : frames->received) {
        EXPECT_NE(frame.thread, std::this_thread::get_id());
        EXPECT_EQ(frame.timeZone, 60);
        EXPECT_EQ(frame.text, L"2024-03-07 13:05:09");
    }
}

// A tick that is inside the session when the window goes away: the
// teardown must wait for it, or the tick goes on with the library object
// that the close deleted.
TEST_F(PlayerThreadsTest, APollRunningDuringTeardownFinishesBeforeTheSessionCloses) {
    struct Rendezvous {
        std::atomic<bool> first{true};
        std::promise<void> tickInside;
    };
    const auto meet = std::make_shared<Rendezvous>();
    Recorder::Get().SetResult("GetPlayState", 2);
    Recorder::Get().OnCall("GetPlayState", [meet] {
        if (!meet->first.exchange(false)) {
            return;
        }
        meet->tickInside.set_value();
        // Hold the tick until the close has deleted the object, or long
        // enough for the teardown to have started waiting for this tick.
        WaitUntil([] { return Recorder::Get().Count("DeleteVidrex") > 0; },
                  std::chrono::seconds(1));
    });
    TestPlayer& player = MakeLive();
    ASSERT_NE(Build(player), nullptr);
    ASSERT_EQ(meet->tickInside.get_future().wait_for(std::chrono::seconds(20)),
              std::future_status::ready);

    Drop(player);
    const std::vector<std::string> lines = VidrexLines();
    const std::ptrdiff_t frameRead = IndexOf(lines, "GetFrameTime(ptr)");
    const std::ptrdiff_t deleted = IndexOf(lines, "DeleteVidrex()");
    ASSERT_NE(deleted, -1);
    EXPECT_NE(frameRead, -1) << "the running tick finished its poll";
    EXPECT_LT(frameRead, deleted);
    EXPECT_EQ(lines.back(), "DeleteVidrex()") << "nothing after the close";
}

// A host that disposes the control from its frame-time callback: the
// teardown runs on the tick's own thread, must not wait for itself, and
// leaves the window to its own thread, which ends it (and the class) when it
// takes its messages.
TEST_F(PlayerThreadsTest, DisposingFromTheFrameCallbackEndsTheWindowOnItsOwnThread) {
    struct Outcome {
        std::atomic<bool> first{true};
        std::promise<void> built;
        std::promise<void> disposed;
    };
    const auto outcome = std::make_shared<Outcome>();
    Recorder::Get().SetResult("GetPlayState", 2);
    TestPlayer& player = MakeLive();
    TestPlayer* const target = &player;
    std::shared_future<void> built = outcome->built.get_future().share();
    player.SetDelegate(
        NoStatus(), NoStatus(),
        [outcome, target, built](LONG, const wchar_t*) {
            if (outcome->first.exchange(false)) {
                built.wait();
                target->Dispose();
                outcome->disposed.set_value();
            }
        },
        NoError());
    const HWND window = Build(player);
    ASSERT_NE(window, nullptr);
    outcome->built.set_value();

    ASSERT_EQ(outcome->disposed.get_future().wait_for(std::chrono::seconds(20)),
              std::future_status::ready)
        << "the teardown inside the tick did not return";
    // The session goes once the tick has returned from it.
    EXPECT_TRUE(WaitUntil([] { return Recorder::Get().Live(Kind::Vidrex) == 0; }));
    EXPECT_EQ(Recorder::Get().Count("DeleteVidrex"), 1);
    EXPECT_EQ(player.GetPlayStatus(), -1);
    EXPECT_TRUE(IsWindow(window)) << "only its own thread ends a window";
    EXPECT_TRUE(test_support::WaitTakingMessages([&] { return !IsWindow(window); }));
    EXPECT_FALSE(ClassRegistered());
}

// The host disposes, and deletes, the control inside its frame-time
// callback: the callables, whose captures go with the control, live until
// the callback has returned.
TEST_F(PlayerThreadsTest, AControlDeletedInsideItsFrameCallbackLeavesNothing) {
    struct Frames {
        std::atomic<int> count{0};
        std::promise<void> deleted;
    };
    const auto frames = std::make_shared<Frames>();
    Recorder::Get().SetResult("GetPlayState", 2);
    auto owned = std::make_unique<TestPlayer>(2, L"192.168.1.20", 554, L"admin", L"s3cret!",
                                              kChannel, nullptr, true, false);
    TestPlayer* const player = owned.get();
    std::mutex ownerMutex;
    player->SetDelegate(
        NoStatus(), NoStatus(),
        [frames, &owned, &ownerMutex](LONG, const wchar_t* text) {
            if (frames->count.fetch_add(1) != 0) {
                return;
            }
            std::unique_ptr<TestPlayer> self;
            {
                std::lock_guard lock(ownerMutex);
                self = std::move(owned);
            }
            self->Dispose();
            self.reset();
            // Still inside the callback, with its own captures.
            frames->count.fetch_add(text != nullptr ? 10 : 20);
            frames->deleted.set_value();
        },
        NoError());
    const HWND window = player->BuildWindow(parent_);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(frames->deleted.get_future().wait_for(std::chrono::seconds(20)),
              std::future_status::ready);
    EXPECT_TRUE(WaitUntil([] { return Recorder::Get().Live(Kind::Vidrex) == 0; }));
    EXPECT_TRUE(test_support::WaitTakingMessages([&] { return !IsWindow(window); }));
    EXPECT_EQ(frames->count.load(), 11) << "one frame time, none after the control went";
}

// Disposed from a thread of the host's own: the session closes before
// Dispose returns, the window takes nothing more to the control (a wheel
// message does not zoom), and it ends with the class on its own thread.
TEST_F(PlayerThreadsTest, DisposingFromAWorkerThreadEndsTheWindowOnItsOwnThread) {
    TestPlayer& player = MakeLive();
    const HWND window = Build(player);
    ASSERT_NE(window, nullptr);
    std::thread([&player] { player.Dispose(); }).join();
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
    EXPECT_TRUE(player.IsClosed());
    EXPECT_TRUE(IsWindow(window));
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(Recorder::Get().Count("SetDigitalZoom"), 0);
    EXPECT_TRUE(test_support::WaitTakingMessages([&] { return !IsWindow(window); }));
    EXPECT_FALSE(ClassRegistered());
}

// Fifty controls, each disposed from a worker thread as soon as it is
// built: once this thread has taken its messages, none of their windows and
// no class registration is left.
TEST_F(PlayerThreadsTest, FiftyDisposedFromWorkersInARowLeaveNoWindowAndNoClass) {
    std::vector<HWND> windows;
    for (int i = 0; i < 50; ++i) {
        auto player = std::make_unique<TestPlayer>(2, L"192.168.1.20", 554, L"admin", L"s3cret!", i,
                                                   nullptr, true, false);
        windows.push_back(player->BuildWindow(parent_));
        ASSERT_NE(windows.back(), nullptr) << "player " << i;
        std::thread([owned = std::move(player)]() mutable { owned.reset(); }).join();
    }
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
    EXPECT_TRUE(test_support::WaitTakingMessages([&] {
        return std::none_of(windows.begin(), windows.end(),
                            [](HWND window) { return IsWindow(window) != FALSE; });
    }));
    EXPECT_FALSE(ClassRegistered());
}

TEST_F(PlayerThreadsTest, AHundredPlayersShareABoundedTimerPool) {
    constexpr int kPlayers = 100;
    for (int i = 0; i < kPlayers; ++i) {
        ASSERT_NE(Build(MakeLive(i)), nullptr) << "player " << i;
    }
    // Every player's poll has run at least about once.
    ASSERT_TRUE(WaitUntil([] { return Recorder::Get().Count("GetPlayState") >= kPlayers; },
                          std::chrono::seconds(30)));
    EXPECT_LE(scheduler::TimerPool::ThreadCount(), scheduler::TimerPool::MaxWorkers() + 1);
    EXPECT_LT(scheduler::TimerPool::ThreadCount(), static_cast<std::size_t>(kPlayers));
}

}  // namespace
}  // namespace player_test
