// Starting, switching and stopping the receiver: ports, threads, and the
// promise that no call reaches a listener once SetListener(null) returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "vidrexevt/vidrexevt.h"
#include "vidrexevt_test_support.h"

namespace vidrexevt_test {
namespace {

using namespace std::chrono_literals;

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
// function that returns one.
ReceiverPtr MakeReceiver() {
    ReceiverPtr receiver(GetAlarmRcv());
    EXPECT_NE(receiver, nullptr);
    return receiver;
}

// Stopping a receiver that never started is a success, and InitListener alone does not start
// reception. The bound port reads 0 both for an idle receiver and for a null one.
TEST(AlarmReceiverIdle, CallsWithoutReceptionSucceedAndBindNothing) {
    RecordingListener listener;
    const ReceiverPtr receiver = MakeReceiver();
    EXPECT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
    EXPECT_EQ(receiver->InitListener(&listener), vidrexevt::kOk);
    EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), 0);
    EXPECT_EQ(VidrexEvtBoundPort(nullptr), 0);
    // There is no result to check; the test passes if deleting null simply returns.
    DeleteAlarmRcv(nullptr);
}

// The module ignores SetPortNo's result, so the refusal must reach
// SetListener: a host never receives on a port it did not ask for.
TEST(AlarmReceiverPort, OutOfRangePortRefusesStartingUntilAPortInRangeIsGiven) {
    const LONG port = FreePort();
    ASSERT_NE(port, 0);
    // The values just outside 0..65535 on either side, then the two ends of the 32-bit range.
    for (const LONG bad : {-1, 65536, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(bad);
        const ReceiverPtr receiver = MakeReceiver();
        // A usable port is set first so that the bad one has something to displace. If the refused
        // call left the earlier port in force, SetListener would bind it and the checks below
        // would fail.
        ASSERT_EQ(receiver->SetPortNo(port), vidrexevt::kOk);
        EXPECT_EQ(receiver->SetPortNo(bad), vidrexevt::kPortOutOfRange);
        RecordingListener listener;
        EXPECT_EQ(receiver->SetListener(&listener), vidrexevt::kPortOutOfRange);
        EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), 0);
        EXPECT_TRUE(PortIsFree(port));

        // The refusal is not permanent: the same receiver starts once it is given a port in range.
        ASSERT_EQ(receiver->SetPortNo(port), vidrexevt::kOk);
        ASSERT_EQ(receiver->SetListener(&listener), vidrexevt::kOk);
        EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), port);
        EXPECT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
    }
}

TEST(AlarmReceiverPort, BusyPortMakesSetListenerFailUntilItIsFree) {
    auto holder = std::make_unique<PortHolder>();
    const LONG port = holder->port();
    ASSERT_NE(port, 0);
    RecordingListener listener;
    const ReceiverPtr receiver = MakeReceiver();
    ASSERT_EQ(receiver->SetPortNo(port), vidrexevt::kOk);

    // A failed start must leave nothing half running, so the bound port still reads 0.
    EXPECT_EQ(receiver->SetListener(&listener), vidrexevt::kBindFailed);
    EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), 0);

    holder.reset();
    // The retry makes no new SetPortNo call, so the port must survive the failed start.
    ASSERT_EQ(receiver->SetListener(&listener), vidrexevt::kOk);
    EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), port);
    ASSERT_TRUE(UdpSender().Send(port, AlarmJson(5)));
    ASSERT_TRUE(listener.WaitForAlarms(1));
    EXPECT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
}

TEST(AlarmReceiverPort, PortChangedWhileReceivingTakesEffectAtTheNextStart) {
    RecordingListener listener;
    const ReceiverPtr receiver = MakeReceiver();
    ASSERT_EQ(receiver->SetListener(&listener), vidrexevt::kOk);
    const LONG first = VidrexEvtBoundPort(receiver.get());
    const LONG second = FreePort();
    ASSERT_NE(second, 0);
    ASSERT_EQ(receiver->SetPortNo(second), vidrexevt::kOk);
    // The new number is only stored; the running reception keeps its socket until it is stopped
    // and started again.
    EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), first);

    ASSERT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
    ASSERT_EQ(receiver->SetListener(&listener), vidrexevt::kOk);
    EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), second);
    EXPECT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
}

TEST(AlarmReceiverStop, NoCallReachesTheListenerAfterSetListenerNullReturns) {
    // The listener is freed right after the stop, as the system does: a late
    // call would be a use after free under the address sanitizer, and shows
    // in the counter otherwise.
    std::atomic<int> callsAfterStop{0};
    // These flags are shared between the receiving thread, which runs the hook, and the test
    // thread, so they are atomic. `inside` tells the test that a call is in progress, `finished`
    // that one has run to its end, and `stopped` marks later calls as too late.
    std::atomic<bool> stopped{false};
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    auto listener = std::make_unique<RecordingListener>();
    listener->onAlarm = [&](const hostkit::AlarmRecord&) {
        if (stopped) {
            ++callsAfterStop;
        }
        inside = true;
        // Widens the window in which the stop meets a call in flight.
        std::this_thread::sleep_for(50ms);
        finished = true;
    };
    const ReceiverPtr receiver = MakeReceiver();
    ASSERT_EQ(receiver->SetListener(listener.get()), vidrexevt::kOk);
    const LONG port = VidrexEvtBoundPort(receiver.get());

    std::atomic<bool> keepSending{true};
    // Sends about every millisecond while each call takes at least 50, so datagrams are likely to
    // be waiting when the stop comes, and more follow after it.
    std::thread sender([&] {
        const UdpSender udp;
        while (keepSending) {
            udp.Send(port, AlarmJson(1));
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
    EXPECT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
    // Set only after SetListener has returned, so a hook that sees it true was certainly called
    // too late.
    stopped = true;
    EXPECT_TRUE(finished) << "a call in flight had not returned when the stop returned";
    listener.reset();

    EXPECT_TRUE(PortIsFree(port));
    std::this_thread::sleep_for(100ms);  // datagrams keep coming meanwhile
    keepSending = false;
    // Joined before the locals the sender captured by reference go out of scope.
    sender.join();
    EXPECT_EQ(callsAfterStop, 0);
}

TEST(AlarmReceiverStop, DeleteWhileReceivingStopsAndFreesThePort) {
    auto listener = std::make_unique<RecordingListener>();
    ReceiverPtr receiver = MakeReceiver();
    ASSERT_EQ(receiver->SetListener(listener.get()), vidrexevt::kOk);
    const LONG port = VidrexEvtBoundPort(receiver.get());
    ASSERT_TRUE(UdpSender().Send(port, AlarmJson(1)));
    ASSERT_TRUE(listener->WaitForAlarms(1));

    // No SetListener(nullptr) comes first, so deletion itself has to end reception. The receiver
    // must go before the listener, or a call could reach a freed object.
    receiver.reset();
    listener.reset();
    EXPECT_TRUE(PortIsFree(port));
}

// Here the stop runs on the receiving thread, inside the call it would normally wait for. It must
// return kOk rather than wait for itself, and reception ends afterwards.
TEST(AlarmReceiverStop, StopFromInsideACallReturnsAndEndsReception) {
    RecordingListener listener;
    const ReceiverPtr receiver = MakeReceiver();
    // Starts at -1 so that kOk can only come from the call made in the hook.
    std::atomic<LONG> insideResult{-1};
    listener.onAlarm = [&](const hostkit::AlarmRecord& alarm) {
        if (alarm.channel == 1) {
            insideResult = receiver->SetListener(nullptr);
        }
    };
    ASSERT_EQ(receiver->SetListener(&listener), vidrexevt::kOk);
    const LONG port = VidrexEvtBoundPort(receiver.get());
    const UdpSender sender;
    ASSERT_TRUE(sender.Send(port, AlarmJson(1)));
    ASSERT_TRUE(sender.Send(port, AlarmJson(2)));

    ASSERT_TRUE(WaitUntil([&] { return insideResult == vidrexevt::kOk; }));
    // Polled, because the port may be released only after the hook has returned to the receiving
    // thread.
    ASSERT_TRUE(WaitUntil([&] { return PortIsFree(port); }));
    EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), 0);
    EXPECT_EQ(listener.Alarms().size(), 1U) << "the second alarm arrived after the stop";

    // The ended run is reclaimed by the next start.
    ASSERT_EQ(receiver->SetPortNo(port), vidrexevt::kOk);
    ASSERT_EQ(receiver->SetListener(&listener), vidrexevt::kOk);
    ASSERT_TRUE(sender.Send(port, AlarmJson(3)));
    // The total includes the alarm from before the stop, so the restarted run delivers the second
    // entry, index 1.
    ASSERT_TRUE(listener.WaitForAlarms(2));
    EXPECT_EQ(listener.Alarms()[1].channel, 3);
    EXPECT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
}

// A stop followed by a start within one call cancels out: the port stays the same, and the
// datagram for channel 2, which may already be queued, is not lost.
TEST(AlarmReceiverStop, StopTakenBackInTheSameCallKeepsReceiving) {
    RecordingListener listener;
    const ReceiverPtr receiver = MakeReceiver();
    listener.onAlarm = [&](const hostkit::AlarmRecord& alarm) {
        if (alarm.channel == 1) {
            receiver->SetListener(nullptr);
            receiver->SetListener(&listener);
        }
    };
    ASSERT_EQ(receiver->SetListener(&listener), vidrexevt::kOk);
    const LONG port = VidrexEvtBoundPort(receiver.get());
    const UdpSender sender;
    ASSERT_TRUE(sender.Send(port, AlarmJson(1)));
    ASSERT_TRUE(sender.Send(port, AlarmJson(2)));
    ASSERT_TRUE(listener.WaitForAlarms(2));
    EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), port);
    EXPECT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
}

TEST(AlarmReceiverSwitch, NewListenerWhileReceivingTakesOverWithoutRebinding) {
    RecordingListener first;
    RecordingListener second;
    const ReceiverPtr receiver = MakeReceiver();
    ASSERT_EQ(receiver->SetListener(&first), vidrexevt::kOk);
    const LONG port = VidrexEvtBoundPort(receiver.get());
    const UdpSender sender;
    ASSERT_TRUE(sender.Send(port, AlarmJson(1)));
    ASSERT_TRUE(first.WaitForAlarms(1));

    // Switching does not pass through a stop. The second alarm is sent only after this returns, so
    // it must go to `second` alone, and `first` stays at one.
    ASSERT_EQ(receiver->SetListener(&second), vidrexevt::kOk);
    EXPECT_EQ(VidrexEvtBoundPort(receiver.get()), port);
    ASSERT_TRUE(sender.Send(port, AlarmJson(2)));
    ASSERT_TRUE(second.WaitForAlarms(1));
    EXPECT_EQ(second.Alarms()[0].channel, 2);
    EXPECT_EQ(first.Alarms().size(), 1U);
    EXPECT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
}

TEST(AlarmReceiverCycles, RepeatedStartAndStopOnOnePortEachReceive) {
    const LONG port = FreePort();
    ASSERT_NE(port, 0);
    const ReceiverPtr receiver = MakeReceiver();
    ASSERT_EQ(receiver->SetPortNo(port), vidrexevt::kOk);
    const UdpSender sender;
    for (LONG cycle = 0; cycle < 5; ++cycle) {
        SCOPED_TRACE(cycle);
        // A fresh listener per cycle starts empty, so one alarm is enough to wait for. It is
        // destroyed at the end of each pass, which is why reception must be stopped before then.
        RecordingListener listener;
        ASSERT_EQ(receiver->SetListener(&listener), vidrexevt::kOk);
        ASSERT_TRUE(sender.Send(port, AlarmJson(cycle)));
        ASSERT_TRUE(listener.WaitForAlarms(1));
        // The cycle number travels as the channel, so a datagram left over from an earlier cycle
        // would be noticed.
        EXPECT_EQ(listener.Alarms()[0].channel, cycle);
        ASSERT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
        // The next cycle binds the same port, so each stop must have released it by the time it
        // returns.
        EXPECT_TRUE(PortIsFree(port));
    }
}

}  // namespace
}  // namespace vidrexevt_test
