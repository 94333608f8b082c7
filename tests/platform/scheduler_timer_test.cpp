// Timers: events on pool threads, countdown restarts, detaching, closing,
// and a bounded number of threads for many timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "hostkit/wait_until.h"
#include "platform/scheduler/scheduler.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using hostkit::WaitUntil;

// Gives handlers that are wrongly still scheduled a chance to run. Only a
// fault can make a test fail after it; a slow machine cannot.
void GiveStrayEventsAChance() {
    std::this_thread::sleep_for(100ms);
}

scheduler::ElapsedEventHandler Counter(std::atomic<int>& count) {
    return [&count](scheduler::Timer*, const scheduler::ElapsedEventArgs&) { count.fetch_add(1); };
}

TEST(Timer, DefaultsAndIntervalLimits) {
    scheduler::Timer timer;
    EXPECT_EQ(timer.Interval(), 100.0);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(timer.AutoReset());
    for (double bad : {0.0, -1.0, std::nan(""), 3e9}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(timer.SetInterval(bad), std::invalid_argument);
        EXPECT_EQ(timer.Interval(), 100.0);
    }
    EXPECT_THROW(scheduler::Timer(0.0), std::invalid_argument);
}

TEST(Timer, ElapsedRunsOnAPoolThreadWithTheTimerAsSender) {
    scheduler::Timer timer(5);
    std::mutex mutex;
    std::thread::id handlerThread;
    scheduler::Timer* sender = nullptr;
    std::chrono::system_clock::time_point signalTime{};
    std::atomic<int> calls{0};
    timer.AddElapsed([&](scheduler::Timer* s, const scheduler::ElapsedEventArgs& e) {
        std::lock_guard lock(mutex);
        handlerThread = std::this_thread::get_id();
        sender = s;
        signalTime = e.SignalTime;
        calls.fetch_add(1);
    });
    const auto started = std::chrono::system_clock::now();
    timer.Start();
    ASSERT_TRUE(WaitUntil([&] { return calls.load() > 0; }));
    timer.CloseAndWait();
    std::lock_guard lock(mutex);
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    EXPECT_EQ(sender, &timer);
    EXPECT_GE(signalTime, started);
}

TEST(Timer, RepeatsWhileAutoResetAndFiresOncePerStartWithout) {
    std::atomic<int> repeating{0};
    scheduler::Timer repeat(2);
    repeat.AddElapsed(Counter(repeating));
    repeat.Start();
    EXPECT_TRUE(WaitUntil([&] { return repeating.load() >= 3; }));
    repeat.CloseAndWait();

    std::atomic<int> once{0};
    scheduler::Timer single(2);
    single.SetAutoReset(false);
    single.AddElapsed(Counter(once));
    single.Start();
    ASSERT_TRUE(WaitUntil([&] { return once.load() == 1; }));
    EXPECT_FALSE(single.Enabled());  // disabled before the event is raised
    GiveStrayEventsAChance();
    EXPECT_EQ(once.load(), 1);

    single.Start();
    EXPECT_TRUE(WaitUntil([&] { return once.load() == 2; }));
    single.CloseAndWait();
}

TEST(Timer, SettingTheIntervalRestartsTheCountdown) {
    constexpr auto kInterval = 1000ms;
    scheduler::Timer timer(static_cast<double>(kInterval.count()));
    timer.SetAutoReset(false);
    std::atomic<Clock::rep> firedAt{0};
    timer.AddElapsed([&](scheduler::Timer*, const scheduler::ElapsedEventArgs&) {
        firedAt = Clock::now().time_since_epoch().count();
    });
    const auto started = Clock::now();
    timer.Start();
    std::this_thread::sleep_for(kInterval / 10);
    const auto restarted = Clock::now();
    timer.SetInterval(static_cast<double>(kInterval.count()));
    if (firedAt.load() != 0) {
        GTEST_SKIP() << "the machine was too slow to restart before the first countdown ended";
    }
    ASSERT_TRUE(WaitUntil([&] { return firedAt.load() != 0; }));
    const Clock::time_point fired{Clock::duration(firedAt.load())};
    EXPECT_GE(fired - restarted, kInterval)
        << "fired "
        << std::chrono::duration_cast<std::chrono::milliseconds>(fired - started).count()
        << " ms after the start, counting from the first countdown";
}

TEST(Timer, DetachedHandlersAreNotCalledAgain) {
    scheduler::Timer timer(2);
    std::atomic<int> detached{0};
    std::atomic<int> kept{0};
    std::atomic<int> twice{0};
    const scheduler::ElapsedEventHandler detachedHandler = Counter(detached);
    const scheduler::ElapsedEventHandler twiceHandler = Counter(twice);
    timer.AddElapsed(detachedHandler);
    timer.AddElapsed(Counter(kept));
    timer.AddElapsed(twiceHandler);
    timer.AddElapsed(twiceHandler);
    timer.Start();
    ASSERT_TRUE(WaitUntil([&] { return detached.load() > 0; }));

    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point
    const scheduler::ElapsedEventHandler copy = detachedHandler;
    timer.RemoveElapsed(copy);  // identity: a copy detaches the original
    timer.RemoveElapsed(twiceHandler);
    timer.RemoveElapsed(Counter(kept));  // a new delegate is not the attached one
    // One more event may have started before the detach; count from after it.
    const int keptAtDetach = kept.load();
    ASSERT_TRUE(WaitUntil([&] { return kept.load() >= keptAtDetach + 2; }));
    const int detachedAfter = detached.load();
    const int keptAfter = kept.load();
    const int twiceAfter = twice.load();
    ASSERT_TRUE(WaitUntil([&] { return kept.load() >= keptAfter + 3; }));
    timer.CloseAndWait();
    EXPECT_EQ(detached.load(), detachedAfter);
    // The handler attached twice is still attached once.
    EXPECT_GE(twice.load() - twiceAfter, kept.load() - keptAfter - 1);
    EXPECT_LE(twice.load() - twiceAfter, kept.load() - keptAfter + 1);
}

TEST(Timer, NoHandlerStartsAfterClose) {
    scheduler::Timer timer(1);
    std::atomic<int> calls{0};
    timer.AddElapsed(Counter(calls));
    timer.Start();
    ASSERT_TRUE(WaitUntil([&] { return calls.load() >= 2; }));
    timer.CloseAndWait();
    const int atClose = calls.load();
    EXPECT_FALSE(timer.Enabled());
    timer.Start();  // ignored once closed
    EXPECT_FALSE(timer.Enabled());
    GiveStrayEventsAChance();
    EXPECT_EQ(calls.load(), atClose);
}

TEST(Timer, HandlersMayStopCloseAndDestroyTimersWithoutDeadlock) {
    scheduler::Timer self(1);
    auto other = std::make_unique<scheduler::Timer>(1);
    std::atomic<int> otherCalls{0};
    other->AddElapsed(Counter(otherCalls));
    other->Start();
    std::mutex otherMutex;
    std::atomic<bool> done{false};
    self.AddElapsed([&](scheduler::Timer* sender, const scheduler::ElapsedEventArgs&) {
        sender->SetInterval(5);
        sender->Stop();
        {
            std::lock_guard lock(otherMutex);
            other.reset();
        }
        sender->CloseAndWait();  // from its own handler: closes without waiting
        done = true;
    });
    self.Start();
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    self.CloseAndWait();
    std::lock_guard lock(otherMutex);
    EXPECT_EQ(other, nullptr);
}

TEST(Timer, DestroyingATimerWhileItsHandlerRunsIsSafe) {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    std::atomic<bool> returned{false};
    auto timer = std::make_unique<scheduler::Timer>(1);
    timer->SetAutoReset(false);
    timer->AddElapsed([&](scheduler::Timer*, const scheduler::ElapsedEventArgs&) {
        {
            std::unique_lock lock(mutex);
            entered = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        returned = true;  // last touch of the test's locals
    });
    timer->Start();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return entered; }));
    }
    timer.reset();
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); }));
}

TEST(Timer, AThrowingHandlerDoesNotStopTheOthers) {
    scheduler::Timer timer(1);
    std::atomic<int> calls{0};
    timer.AddElapsed([](scheduler::Timer*, const scheduler::ElapsedEventArgs&) {
        throw std::runtime_error("handler failure");
    });
    timer.AddElapsed(Counter(calls));
    timer.Start();
    EXPECT_TRUE(WaitUntil([&] { return calls.load() >= 2; }));
    timer.CloseAndWait();
}

TEST(TimerPool, AHundredTimersShareAFewThreads) {
    constexpr int kTimers = 100;
    // Workers that an earlier test's blocking handlers added may not have
    // left yet.
    const std::size_t bound =
        std::max(scheduler::TimerPool::ThreadCount(), 1 + scheduler::TimerPool::BaseWorkers());
    std::atomic<int> calls{0};
    std::vector<std::unique_ptr<scheduler::Timer>> timers;
    for (int i = 0; i < kTimers; ++i) {
        timers.push_back(std::make_unique<scheduler::Timer>(2 + i % 5));
        timers.back()->AddElapsed(Counter(calls));
        timers.back()->Start();
    }
    EXPECT_TRUE(WaitUntil([&] { return calls.load() >= 3 * kTimers; }));
    // Quick handlers never make work wait long enough to add workers.
    EXPECT_LE(scheduler::TimerPool::ThreadCount(), bound);
    EXPECT_LE(scheduler::TimerPool::BaseWorkers(), 4U);
    for (auto& timer : timers) {
        timer->CloseAndWait();
    }
}

// Blocks every handler that enters until Release; counts them.
class Gate {
  public:
    scheduler::ElapsedEventHandler Handler() {
        return [this](scheduler::Timer*, const scheduler::ElapsedEventArgs&) {
            std::unique_lock lock(mutex_);
            ++entered_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        };
    }
    int Entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool released_ = false;
};

// A tick that falls due while the previous one still waits for a worker
// merges with it: blocked handlers leave no backlog to run afterwards.
TEST(Timer, TicksThatCannotStartMergeInsteadOfQueueing) {
    Gate gate;
    scheduler::Timer timer(1);
    timer.AddElapsed(gate.Handler());
    timer.Start();
    // Long enough for hundreds of ticks to fall due while every started
    // handler blocks, and for the pool to add a few workers.
    std::this_thread::sleep_for(300ms);
    const int blockedCalls = gate.Entered();
    EXPECT_LE(blockedCalls, static_cast<int>(scheduler::TimerPool::MaxWorkers()));
    gate.Release();
    // A backlog would run at once, some 300 calls; merged, what follows is
    // the one tick that waited and the new ones, about one a millisecond.
    std::this_thread::sleep_for(20ms);
    const int callsAfterRelease = gate.Entered() - blockedCalls;
    timer.CloseAndWait();
    EXPECT_LT(callsAfterRelease, 100);
}

// Handlers that block make work wait: the pool adds workers so that every
// timer's handler runs, and lets the extra workers go once they are idle.
TEST(TimerPool, GrowsWhileHandlersBlockAndShrinksWhenIdle) {
    const auto idleTimeout = scheduler::TimerPool::WorkerIdleTimeout();
    scheduler::TimerPool::SetWorkerIdleTimeout(200ms);
    const int timerCount = static_cast<int>(scheduler::TimerPool::BaseWorkers()) + 4;
    Gate gate;
    std::vector<std::unique_ptr<scheduler::Timer>> timers;
    for (int i = 0; i < timerCount; ++i) {
        timers.push_back(std::make_unique<scheduler::Timer>(10));
        timers.back()->SetAutoReset(false);
        timers.back()->AddElapsed(gate.Handler());
        timers.back()->Start();
    }
    EXPECT_TRUE(WaitUntil([&] { return gate.Entered() == timerCount; }))
        << gate.Entered() << " of " << timerCount << " handlers started";
    EXPECT_GE(scheduler::TimerPool::ThreadCount(), 1U + timerCount);
    gate.Release();
    for (auto& timer : timers) {
        timer->CloseAndWait();
    }
    EXPECT_TRUE(WaitUntil([] {
        return scheduler::TimerPool::ThreadCount() <= 1 + scheduler::TimerPool::BaseWorkers();
    })) << scheduler::TimerPool::ThreadCount()
        << " threads";
    scheduler::TimerPool::SetWorkerIdleTimeout(idleTimeout);
}

}  // namespace
