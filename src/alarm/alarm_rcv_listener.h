// AlarmRcvListener: the listener this module hands to the alarm receiver. It
// forwards every alarm and every receiver error to the host's functions,
// with the receiver's own values and text pointers, unchanged.
//
// Threads: OnAlarmRcv and OnError run on whichever threads the receiver
// reports on, possibly several at once, and call the host there, without
// locking or queueing. The receiver must have stopped calling (its
// SetListener(null) has returned) before the listener is destroyed.
#pragma once

#include <mediacontrol/mediacontrol.h>
#include "sdk/alarm_rcv.h"

class AlarmRcvListener final : public IAlarmRcvListener {
  public:
    // Either callback may be null: its events are then dropped unlogged.
    AlarmRcvListener(AlarmCallback alarmCb, AlarmErrorCallback errorCb);
    ~AlarmRcvListener();

    AlarmRcvListener(const AlarmRcvListener&) = delete;
    AlarmRcvListener& operator=(const AlarmRcvListener&) = delete;

    // A CException that the host's function throws is logged under
    // "OnAlarmRcv" (or "AlarmRcvOnError") and goes no further; any other
    // exception passes on to the receiver.
    void OnAlarmRcv(const char* timeDate, const char* ipaddr, LONG channel, LONG alarmType,
                    const char* messageID, const char* messageText,
                    const char* information) override;
    void OnError(LONG errorCode, const char* description) override;

  private:
    AlarmCallback _AlarmCallback;
    AlarmErrorCallback _ErrorCallback;
};
