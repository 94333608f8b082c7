// Many players in one process: a thousand built and disposed in a row, and
// 4,096 alive at once, leave no thread, window, class registration or
// library object behind.
#include <string>

#include "platform/scheduler/scheduler.h"
#include "player_fixture.h"
#include "support/process_threads.h"

namespace player_test {
namespace {

using fakes::Kind;
using fakes::Recorder;
struct Snapshot {
    int threads = test_support::ProcessThreads();
    std::size_t timerThreads = scheduler::TimerPool::ThreadCount();
};

class ManyPlayersTest : public PlayerFixture {
  protected:
    std::unique_ptr<TestPlayer> BuildOne(int index) {
        auto player = std::make_unique<TestPlayer>(2, L"192.168.1.20", 554, L"admin", L"s3cret!",
                                                   index % 16, nullptr, true, false);
        player->SetDelegate([](LONG, LONG) {}, [](LONG, LONG) {}, [](LONG, const wchar_t*) {},
                            [](LONG, const wchar_t*) {});
        handles_.push_back(player->BuildWindow(parent_));
        return player;
    }

    // One player first, so that what starts once per process (the timer
    // pool, a sanitizer's own thread) is there before the count.
    Snapshot WarmedUp() {
        BuildOne(0)->Dispose();
        return Snapshot{};
    }

    // Everything the players made is gone again; the timer pool's threads
    // are shared by every timer.
    void ExpectNothingLeft(const Snapshot& before) {
        const Snapshot after;
        EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
        EXPECT_EQ(Recorder::Get().Live(Kind::Picture), 0);
        EXPECT_FALSE(ClassRegistered());
        // Every thread that came is the timer pool's, and the pool stays
        // within its cap (a slow build, such as the thread sanitizer's, can
        // make the polls of thousands of players wait long enough to grow it).
        EXPECT_LE(after.timerThreads, 1 + scheduler::TimerPool::MaxWorkers());
        EXPECT_LE(after.threads - before.threads,
                  static_cast<int>(after.timerThreads) - static_cast<int>(before.timerThreads));
        std::size_t windowsLeft = 0;
        for (HWND hwnd : handles_) {
            windowsLeft += IsWindow(hwnd) != FALSE ? 1 : 0;
        }
        EXPECT_EQ(windowsLeft, 0U);
    }

    std::vector<HWND> handles_;
};

TEST_F(ManyPlayersTest, AThousandBuiltAndDisposedInARowLeaveNothingBehind) {
    const Snapshot before = WarmedUp();
    for (int i = 0; i < 1000; ++i) {
        auto player = BuildOne(i);
        ASSERT_NE(handles_.back(), nullptr) << "player " << i;
        player->Dispose();
    }
    ExpectNothingLeft(before);
}

TEST_F(ManyPlayersTest, FourThousandNinetySixAtOnceLeaveNothingBehind) {
    constexpr int kPlayers = 4096;
    const Snapshot before = WarmedUp();
    std::vector<std::unique_ptr<TestPlayer>> players;
    players.reserve(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(BuildOne(i));
        ASSERT_NE(handles_.back(), nullptr) << "player " << i;
    }
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), kPlayers);
    for (auto& player : players) {
        player->Dispose();
    }
    players.clear();
    ExpectNothingLeft(before);
}

}  // namespace
}  // namespace player_test
