// What the listener writes to the log: nothing for a delivered or dropped
// event, one entry when the host's function throws a framework exception.
#include "alarm/alarm_fixture.h"
#include "platform/afx/exception.h"

namespace alarm_test {
namespace {

TEST_F(AlarmTest, WithoutCallbacksEventsAreDroppedUnlogged) {
    ASSERT_EQ(AlarmListenerStart(5000, nullptr, nullptr), 0);
    EXPECT_TRUE(DeliverSampleAlarm());
    EXPECT_TRUE(fakes::DeliverAlarmError(1, 10048, "port in use"));
    EXPECT_EQ(AlarmListenerStop(), 0);
    EXPECT_TRUE(drive_.Log().Entries().empty());
}

TEST_F(AlarmTest, DeliveredEventsAreNotLogged) {
    AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError);
    EXPECT_TRUE(DeliverSampleAlarm());
    EXPECT_TRUE(fakes::DeliverAlarmError(1, 10048, "port in use"));
    EXPECT_EQ(Host::Get().alarms.size(), 1U);
    EXPECT_EQ(Host::Get().errors.size(), 1U);
    EXPECT_TRUE(drive_.Log().Entries().empty());
}

TEST_F(AlarmTest, HostCallbackThrowingACExceptionIsLoggedOnceUnderItsHandler) {
    struct Case {
        const char* event;
        bool (*deliver)();
        const wchar_t* method;
    };
    const Case cases[] = {
        {"alarm", [] { return DeliverSampleAlarm(); }, L"OnAlarmRcv"},
        {"error", [] { return fakes::DeliverAlarmError(1, 10048, "port in use"); },
         L"AlarmRcvOnError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        fakes::Recorder::Get().Reset();
        const std::size_t before = drive_.Log().Entries().size();
        Host::Get().Clear();
        Host::Get().inside = [] { throw new CSimpleException(L"host failed"); };
        ASSERT_EQ(AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError), 0);
        // Returns to the receiver normally, the exception swallowed.
        bool delivered = false;
        fakes::OnOtherThread([&] { delivered = c.deliver(); });
        EXPECT_TRUE(delivered);
        const auto entries = drive_.Log().Entries();
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_EQ(entries.back().message, L"Exception occur: host failed");
        EXPECT_EQ(entries.back().method, c.method);
        Host::Get().inside = nullptr;
        AlarmListenerStop();
    }
}

}  // namespace
}  // namespace alarm_test
