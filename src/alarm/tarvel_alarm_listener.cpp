#include "alarm/tarvel_alarm_listener.h"

TarvelAlarmListener::TarvelAlarmListener(LONG portNo, AlarmCallback alarmCb,
                                         AlarmErrorCallback errorCb) {
    _RcvListener = std::make_unique<AlarmRcvListener>(alarmCb, errorCb);
    _AlarmRcv.reset(GetAlarmRcv());
    if (!_AlarmRcv) {
        return;
    }
    _AlarmRcv.get()->InitListener(_RcvListener.get());
    _AlarmRcv.get()->SetPortNo(portNo);
}

TarvelAlarmListener::~TarvelAlarmListener() {
    // Listener first, receiver after it: the receiver stopped calling the
    // listener when it was detached.
    _RcvListener.reset();
    _AlarmRcv.reset();
}

LONG TarvelAlarmListener::Attach() {
    return _AlarmRcv.get()->SetListener(_RcvListener.get());
}

LONG TarvelAlarmListener::Detach() {
    return _AlarmRcv.get()->SetListener(nullptr);
}
