// What the listener writes to the log: nothing for a delivered or dropped
// event, one entry when the host's function throws a framework exception.
#include <ostream>

#include "alarm/alarm_fixture.h"
#include "platform/afx/exception.h"

namespace alarm_test {
namespace {

// Null callbacks are accepted at start, and the deliveries still report true. The explicit stop is
// checked here; TearDown then stops a second time.
TEST_F(AlarmTest, WithoutCallbacksEventsAreDroppedUnlogged) {
    ASSERT_EQ(AlarmListenerStart(5000, nullptr, nullptr), 0);
    EXPECT_TRUE(DeliverSampleAlarm());
    EXPECT_TRUE(fakes::DeliverAlarmError(1, 10048, "port in use"));
    EXPECT_EQ(AlarmListenerStop(), 0);
    EXPECT_TRUE(drive_.Log().Entries().empty());
}

// The size checks prove both events reached the host, so the empty log cannot come from events
// that were dropped.
TEST_F(AlarmTest, DeliveredEventsAreNotLogged) {
    AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError);
    EXPECT_TRUE(DeliverSampleAlarm());
    EXPECT_TRUE(fakes::DeliverAlarmError(1, 10048, "port in use"));
    EXPECT_EQ(Host::Get().alarms.size(), 1U);
    EXPECT_EQ(Host::Get().errors.size(), 1U);
    EXPECT_TRUE(drive_.Log().Entries().empty());
}

// deliver is a plain function pointer, so only lambdas without captures can fill it.
struct ThrowingEvent {
    const char* event;
    bool (*deliver)();
    const wchar_t* method;
};

// GoogleTest finds this by argument-dependent lookup and prints the event name instead of the
// struct's bytes.
void PrintTo(const ThrowingEvent& c, std::ostream* out) {
    *out << c.event;
}

class HostCallbackThrowsTest : public AlarmTest,
                               public ::testing::WithParamInterface<ThrowingEvent> {};

// Covers both handlers with one body; the expected method name comes from the parameter.
TEST_P(HostCallbackThrowsTest, ACExceptionIsLoggedOnceUnderItsHandler) {
    const ThrowingEvent& c = GetParam();
    const std::size_t before = drive_.Log().Entries().size();
    // Thrown by pointer, as MFC exceptions are, so a handler has to catch a pointer. The host
    // functions run this after releasing their mutex.
    Host::Get().inside = [] { throw new CSimpleException(L"host failed"); };
    ASSERT_EQ(AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError), 0);
    // Returns to the receiver normally, the exception swallowed.
    bool delivered = false;
    // The lambda writes delivered by reference, so it has to finish before the next line reads it.
    fakes::OnOtherThread([&] { delivered = c.deliver(); });
    EXPECT_TRUE(delivered);
    const auto entries = drive_.Log().Entries();
    // Stops the test before back() could read an empty list or an older entry.
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_EQ(entries.back().message, L"Exception occur: host failed");
    EXPECT_EQ(entries.back().method, c.method);
}

// Each method name must match the handler its deliver function triggers.
INSTANTIATE_TEST_SUITE_P(
    Events, HostCallbackThrowsTest,
    ::testing::Values(ThrowingEvent{"alarm",
                                    [] {
                                        return fakes::DeliverAlarm(1, "2024-03-07 13:05:09",
                                                                   "10.0.0.5", 3, 12, "M-1",
                                                                   "motion", "zone 2");
                                    },
                                    L"OnAlarmRcv"},
                      ThrowingEvent{
                          "error", [] { return fakes::DeliverAlarmError(1, 10048, "port in use"); },
                          L"AlarmRcvOnError"}));

}  // namespace
}  // namespace alarm_test
