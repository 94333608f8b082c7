/*
 * Ties one listener to one receiver: the constructor introduces them, and Attach and Detach switch
 * the reporting on and off.
 */
#include "alarm/tarvel_alarm_listener.h"

TarvelAlarmListener::TarvelAlarmListener(LONG portNo, AlarmCallback alarmCb,
                                         AlarmErrorCallback errorCb) {
    _RcvListener = std::make_unique<AlarmRcvListener>(alarmCb, errorCb);
    _AlarmRcv.reset(GetAlarmRcv());
    if (!_AlarmRcv) {
        return;
    }
    _AlarmRcv->InitListener(_RcvListener.get());
    _AlarmRcv->SetPortNo(portNo);
}

LONG TarvelAlarmListener::Attach() {
    // Dereferences the receiver unchecked, so HasReceiver must be true.
    return _AlarmRcv->SetListener(_RcvListener.get());
}

LONG TarvelAlarmListener::Detach() {
    return _AlarmRcv->SetListener(nullptr);
}
