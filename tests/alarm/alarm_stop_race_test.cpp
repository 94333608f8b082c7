// Alarms keep arriving on several receiver threads while the host stops the
// listener: none may reach the listener once stop has returned, and every
// alarm the receiver reports as delivered reaches the host exactly once.
// Meant for the thread sanitizer build as much as for the plain one.
#include <chrono>
#include <thread>

#include "alarm/alarm_fixture.h"
#include "hostkit/wait_until.h"

namespace alarm_test {
namespace {

std::atomic<int> hostAlarms{0};
std::atomic<bool> stopReturned{false};
std::atomic<int> lateAlarms{0};

void MEDIACONTROL_CALLBACK CountAlarm(const char*, const char*, int32_t, int32_t, const char*,
                                      const char*, const char*) {
    hostAlarms.fetch_add(1);
    if (stopReturned.load()) {
        lateAlarms.fetch_add(1);
    }
}

using hostkit::WaitUntil;

TEST_F(AlarmTest, StopWhileReceiverThreadsDeliverNeverReachesADestroyedListener) {
    constexpr int kThreads = 4;
    hostAlarms = 0;
    stopReturned = false;
    lateAlarms = 0;
    ASSERT_EQ(AlarmListenerStart(5000, CountAlarm, nullptr), 0);

    std::atomic<bool> finish{false};
    std::atomic<int> delivered{0};
    std::atomic<int> refusedAfterStop{0};
    std::vector<std::thread> receivers;
    receivers.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        receivers.emplace_back([&] {
            while (!finish.load()) {
                if (DeliverSampleAlarm()) {
                    delivered.fetch_add(1);
                } else if (stopReturned.load()) {
                    refusedAfterStop.fetch_add(1);
                }
            }
        });
    }
    // Stop in the middle of the traffic, and keep it flowing afterwards.
    const bool trafficStarted = WaitUntil([&] { return hostAlarms.load() >= 50; });
    const int32_t stopResult = AlarmListenerStop();
    stopReturned = true;
    const bool trafficAfterStop = WaitUntil([&] { return refusedAfterStop.load() >= 50; });
    finish = true;
    for (std::thread& receiver : receivers) {
        receiver.join();
    }

    EXPECT_TRUE(trafficStarted);
    EXPECT_TRUE(trafficAfterStop);
    EXPECT_EQ(stopResult, 0);
    EXPECT_EQ(lateAlarms.load(), 0);
    EXPECT_EQ(hostAlarms.load(), delivered.load());
    EXPECT_EQ(fakes::Recorder::Get().Live(fakes::Kind::AlarmRcv), 0);
}

}  // namespace
}  // namespace alarm_test
