// Starting and stopping the alarm listener through the flat functions: what
// the receiver is told, what is handed back, and what reaches the host.
#include <ostream>

#include "alarm/alarm_fixture.h"
#include "fakes/expect_calls.h"

namespace alarm_test {
namespace {

using fakes::Kind;
using fakes::Recorder;

// Lines() is compared as one growing sequence, so the second list repeats the first three calls
// and adds what the stop did. The order is part of the contract: the port is set before the
// listener is attached, and the listener is detached before the receiver is deleted.
TEST_F(AlarmTest, StartGivesTheReceiverListenerAndPortAndStopReleasesBoth) {
    ASSERT_EQ(AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError), 0);
    NameListener();
    ASSERT_NE(fakes::AlarmListenerOf(1), nullptr);
    EXPECT_CALLS((std::vector<std::string>{"InitListener(L)", "SetPortNo(5000)", "SetListener(L)"}),
                 Lines());
    EXPECT_EQ(AlarmListenerStop(), 0);
    EXPECT_CALLS((std::vector<std::string>{"InitListener(L)", "SetPortNo(5000)", "SetListener(L)",
                                           "SetListener(null)", "DeleteAlarmRcv()"}),
                 Lines());
    EXPECT_EQ(Recorder::Get().Live(Kind::AlarmRcv), 0);
}

TEST_F(AlarmTest, StopWithNothingRunningReturnsMinusOneAndCallsNothing) {
    EXPECT_EQ(AlarmListenerStop(), -1);
    AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError);
    // Set after the start, so only the detaching SetListener call of the next stop returns 5. That
    // stop hands the 5 on as its own result, while the stop after it has nothing to release,
    // returns -1 and leaves the recorded calls as they were.
    Recorder::Get().SetResult("SetListener", 5);
    EXPECT_EQ(AlarmListenerStop(), 5);
    const std::vector<std::string> afterStop = Recorder::Get().AllLines();
    EXPECT_EQ(AlarmListenerStop(), -1);
    EXPECT_CALLS(afterStop, Recorder::Get().AllLines());
}

// What the receiver's SetListener returns to the attaching call in the start and to the detaching
// call in the stop.
struct ListenerResults {
    LONG attach;
    LONG detach;
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it has to
// stay in the namespace of ListenerResults.
void PrintTo(const ListenerResults& c, std::ostream* out) {
    *out << "attach " << c.attach << ", detach " << c.detach;
}

class AlarmResultsTest : public AlarmTest, public ::testing::WithParamInterface<ListenerResults> {};

TEST_P(AlarmResultsTest, ResultsAreTheReceiversOwnAndARefusedStartIsStillReleasedByStop) {
    const ListenerResults& c = GetParam();
    // The queue is used up in call order: the start takes the first value and the stop the second.
    // With {-12, 4} the start returns -12, one receiver is still live, the stop returns 4 and then
    // none is live.
    Recorder::Get().QueueResults("SetListener", {c.attach, c.detach});
    EXPECT_EQ(AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError), c.attach);
    // Holds for the non-zero attach results too: a refused start keeps its receiver, so a host has
    // to call stop even after an error code.
    EXPECT_EQ(Recorder::Get().Live(Kind::AlarmRcv), 1);
    EXPECT_EQ(AlarmListenerStop(), c.detach);
    EXPECT_EQ(Recorder::Get().Live(Kind::AlarmRcv), 0);
    EXPECT_EQ(Lines().back(), "DeleteAlarmRcv()");
}

INSTANTIATE_TEST_SUITE_P(Results, AlarmResultsTest,
                         ::testing::Values(ListenerResults{0, 0}, ListenerResults{1, 0},
                                           ListenerResults{-1, -3}, ListenerResults{-12, 4}));

TEST_F(AlarmTest, AlarmAndErrorReachTheHostWithTheReceiversOwnPointers) {
    AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError);
    const char timeDate[] = "2024-03-07 13:05:09";
    const char ipaddr[] = "10.0.0.5";
    const char messageID[] = "M-1";
    const char messageText[] = "motion";
    const char information[] = "zone 2";
    const char description[] = "port in use";
    // The arrays are captured by reference and the host's records are read right after this call
    // without waiting, so the test relies on the other thread being finished when OnOtherThread
    // returns.
    fakes::OnOtherThread([&] {
        EXPECT_TRUE(
            fakes::DeliverAlarm(1, timeDate, ipaddr, 3, 12, messageID, messageText, information));
        EXPECT_TRUE(fakes::DeliverAlarmError(1, 10048, description));
    });
    Host& host = Host::Get();
    // ASSERT rather than EXPECT: without an alarm the test has to end here, before index 0 is read
    // from an empty list.
    ASSERT_EQ(host.alarms.size(), 1U);
    const AlarmSeen& alarm = host.alarms[0];
    // texts counts the string arguments alone. channel and alarmType stand between ipaddr and
    // messageID in the callback but take no index, so messageID is texts[2].
    EXPECT_EQ(alarm.texts[0], timeDate);
    EXPECT_EQ(alarm.texts[1], ipaddr);
    EXPECT_EQ(alarm.channel, 3);
    EXPECT_EQ(alarm.alarmType, 12);
    EXPECT_EQ(alarm.texts[2], messageID);
    EXPECT_EQ(alarm.texts[3], messageText);
    EXPECT_EQ(alarm.texts[4], information);
    ASSERT_EQ(host.errors.size(), 1U);
    EXPECT_EQ(host.errors[0].errorCode, 10048);
    EXPECT_EQ(host.errors[0].description, description);
}

TEST_F(AlarmTest, NothingReachesTheHostAfterStop) {
    AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError);
    AlarmListenerStop();
    // The return values show that the receiver has no listener to deliver to, and the empty lists
    // below show the same from the host's side.
    EXPECT_FALSE(DeliverSampleAlarm());
    EXPECT_FALSE(fakes::DeliverAlarmError(1, 1, "late"));
    EXPECT_TRUE(Host::Get().alarms.empty());
    EXPECT_TRUE(Host::Get().errors.empty());
}

TEST_F(AlarmTest, SecondStartStopsAndReleasesTheRunningReceiverFirst) {
    AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError);
    // Queued after the first start, so that one is not affected. The second start uses both zeros,
    // one to detach the old receiver and one to attach the new, which leaves 9 for the stop at the
    // end.
    Recorder::Get().QueueResults("SetListener", {0, 0, 9});
    EXPECT_EQ(AlarmListenerStart(5001, OnHostAlarm, OnHostAlarmError), 0);
    EXPECT_EQ(Recorder::Get().Live(Kind::AlarmRcv), 1);
    const std::vector<std::string> first = Lines(1);
    // Guards the index below: size() is unsigned, so with fewer than two lines size() - 2 would
    // wrap to a huge number.
    ASSERT_GE(first.size(), 2U);
    EXPECT_EQ(first[first.size() - 2], "SetListener(null)");
    EXPECT_EQ(first.back(), "DeleteAlarmRcv()");
    EXPECT_FALSE(DeliverSampleAlarm(1));

    EXPECT_TRUE(DeliverSampleAlarm(2));
    EXPECT_EQ(Host::Get().alarms.size(), 1U);
    // Stop now releases the second receiver, the only one held.
    EXPECT_EQ(AlarmListenerStop(), 9);
    EXPECT_EQ(Recorder::Get().Live(Kind::AlarmRcv), 0);
    EXPECT_EQ(AlarmListenerStop(), -1);
}

// As any Start, it ends a running listener first, so the host may let go
// of that listener's callbacks once it returns.
TEST_F(AlarmTest, PortZeroIsRefusedWithoutAReceiverAfterTheRunningListenerStops) {
    EXPECT_EQ(AlarmListenerStart(0, OnHostAlarm, OnHostAlarmError), ALARMLISTENER_PORT_REFUSED);
    EXPECT_CALLS(std::vector<std::string>{}, Recorder::Get().AllLines()) << "nothing was made";
    EXPECT_EQ(AlarmListenerStop(), -1);

    ASSERT_EQ(AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError), 0);
    EXPECT_EQ(AlarmListenerStart(0, OnHostAlarm, OnHostAlarmError), ALARMLISTENER_PORT_REFUSED);
    EXPECT_EQ(Lines().back(), "DeleteAlarmRcv()");
    EXPECT_EQ(Recorder::Get().Live(Kind::AlarmRcv), 0);
    EXPECT_FALSE(DeliverSampleAlarm());
    EXPECT_EQ(AlarmListenerStop(), -1);
}

TEST_F(AlarmTest, NoReceiverMeansMinusOneAndNothingHeld) {
    Recorder::Get().FailFactory(Kind::AlarmRcv);
    // The attach result of a held receiver can be -1 as well, as in the {-1, -3} case above, so
    // the code alone does not tell whether anything is held. The stop's -1 and the empty call list
    // settle it here.
    EXPECT_EQ(AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError), -1);
    EXPECT_EQ(AlarmListenerStop(), -1);
    EXPECT_CALLS(std::vector<std::string>{}, Recorder::Get().AllLines());
}

}  // namespace
}  // namespace alarm_test
