// Both alarm functions run with this module's framework state current, and
// give the caller's state back on return, also when an exception passes
// through.
#include <stdexcept>

#include "alarm/alarm_fixture.h"
#include "platform/afx/module_state.h"

namespace alarm_test {
namespace {

using fakes::Recorder;

class AlarmModuleStateTest : public AlarmTest {
  protected:
    // The state a host thread would have current when it calls in.
    AFX_MODULE_STATE hostState_{"host"};

    // Runs `call` with the host's state current; returns the state current
    // inside the receiver's operation `op`.
    template <typename Call>
    AFX_MODULE_STATE* StateInside(const char* op, Call call) {
        AFX_MODULE_STATE* inside = nullptr;
        Recorder::Get().OnCall(op, [&] { inside = AfxGetModuleState(); });
        {
            AFX_MAINTAIN_STATE2 host(&hostState_);
            call();
            EXPECT_EQ(AfxGetModuleState(), &hostState_);
        }
        Recorder::Get().OnCall(op, [] {});
        return inside;
    }
};

TEST_F(AlarmModuleStateTest, StartAndStopRunInTheModulesStateAndRestoreTheCallers) {
    ASSERT_NE(&hostState_, AfxGetStaticModuleState());
    EXPECT_EQ(
        StateInside("SetPortNo", [] { AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError); }),
        AfxGetStaticModuleState());
    EXPECT_EQ(StateInside("SetListener", [] { AlarmListenerStop(); }), AfxGetStaticModuleState());
}

TEST_F(AlarmModuleStateTest, CallersStateIsBackWhenAnExceptionPassesThrough) {
    const auto throwing = [] { throw std::runtime_error("receiver failed"); };
    {
        SCOPED_TRACE("AlarmListenerStart");
        Recorder::Get().OnCall("SetPortNo", throwing);
        AFX_MAINTAIN_STATE2 host(&hostState_);
        EXPECT_THROW(AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError), std::runtime_error);
        EXPECT_EQ(AfxGetModuleState(), &hostState_);
    }
    // The half-made listener was released on the way out.
    EXPECT_EQ(Recorder::Get().Live(fakes::Kind::AlarmRcv), 0);
    EXPECT_EQ(AlarmListenerStop(), -1);
    {
        SCOPED_TRACE("AlarmListenerStop");
        Recorder::Get().OnCall("SetPortNo", [] {});
        ASSERT_EQ(AlarmListenerStart(5000, OnHostAlarm, OnHostAlarmError), 0);
        Recorder::Get().OnCall("SetListener", throwing);
        AFX_MAINTAIN_STATE2 host(&hostState_);
        EXPECT_THROW(AlarmListenerStop(), std::runtime_error);
        EXPECT_EQ(AfxGetModuleState(), &hostState_);
    }
    Recorder::Get().OnCall("SetListener", [] {});
}

}  // namespace
}  // namespace alarm_test
