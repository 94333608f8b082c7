// The two flat alarm functions and the one listener behind them.
#include <memory>

#include <mediacontrol/mediacontrol.h>
#include "alarm/tarvel_alarm_listener.h"
#include "platform/afx/afx.h"

namespace {

constexpr int32_t kNotRunning = -1;

// The running listener, or none. The holder is never destroyed: a listener
// that the host leaves running at exit is left to the process's end rather
// than torn down while the alarm library tears itself down.
std::unique_ptr<TarvelAlarmListener>& listener = *new std::unique_ptr<TarvelAlarmListener>;

int32_t StopHeldListener() {
    if (!listener) {
        return kNotRunning;
    }
    const LONG result = listener->Detach();
    listener.reset();
    return result;
}

}  // namespace

MEDIACONTROL_API(int32_t)
AlarmListenerStart(int32_t portNo, AlarmCallback alarmCb, AlarmErrorCallback errorCb) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    // A running receiver would otherwise keep its port and call the host
    // with nothing left able to stop it (and a host lets go of the
    // callbacks it gave first once Start returns, whatever it returns).
    StopHeldListener();
    if (portNo == 0) {
        return ALARMLISTENER_PORT_REFUSED;
    }
    auto created = std::make_unique<TarvelAlarmListener>(portNo, alarmCb, errorCb);
    if (!created->HasReceiver()) {
        return kNotRunning;
    }
    // Held before attaching, so that a refused attach is still released by
    // AlarmListenerStop.
    listener = std::move(created);
    return listener->Attach();
}

MEDIACONTROL_API(int32_t) AlarmListenerStop(void) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    return StopHeldListener();
}
