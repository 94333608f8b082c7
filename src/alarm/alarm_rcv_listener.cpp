/*
 * Passes receiver events straight to the host's functions on the thread that reports them. The two
 * pointers change only in the constructor and destructor, so concurrent events read them without a
 * lock.
 */
#include "alarm/alarm_rcv_listener.h"

#include "log/exception_guard.h"

AlarmRcvListener::AlarmRcvListener(AlarmCallback alarmCb, AlarmErrorCallback errorCb)
    : _AlarmCallback(alarmCb), _ErrorCallback(errorCb) {}

AlarmRcvListener::~AlarmRcvListener() {
    _AlarmCallback = nullptr;
    _ErrorCallback = nullptr;
}

void AlarmRcvListener::OnAlarmRcv(const char* timeDate, const char* ipaddr, LONG channel,
                                  LONG alarmType, const char* messageID, const char* messageText,
                                  const char* information) {
    const AlarmCallback callback = _AlarmCallback;
    if (callback == nullptr) {
        return;
    }
    // The name given here labels the event in the log.
    GuardCException(L"OnAlarmRcv", [&] {
        callback(timeDate, ipaddr, channel, alarmType, messageID, messageText, information);
    });
}

void AlarmRcvListener::OnError(LONG errorCode, const char* description) {
    // As in OnAlarmRcv, a null callback returns before the guard is entered.
    const AlarmErrorCallback callback = _ErrorCallback;
    if (callback == nullptr) {
        return;
    }
    GuardCException(L"AlarmRcvOnError", [&] { callback(errorCode, description); });
}
