// TarvelAlarmListener: one alarm receiver of the alarm library and the
// listener it reports to, held together from start to stop.
//
// Threads: made, used and destroyed on the host's calling thread, one call
// at a time. The receiver calls the listener on its own threads.
#pragma once

#include <memory>

#include "alarm/alarm_rcv_listener.h"
#include "sdk/owners.h"

class TarvelAlarmListener {
  public:
    // Makes the listener, obtains a receiver and gives it the listener and
    // the port. The receiver's results are not looked at. Without a receiver
    // (the factory yielded none) HasReceiver is false and nothing is called.
    TarvelAlarmListener(LONG portNo, AlarmCallback alarmCb, AlarmErrorCallback errorCb);
    // Destroys the listener, then deletes the receiver. Attach must have been
    // undone by Detach before: the listener goes first.
    ~TarvelAlarmListener() = default;

    TarvelAlarmListener(const TarvelAlarmListener&) = delete;
    TarvelAlarmListener& operator=(const TarvelAlarmListener&) = delete;

    bool HasReceiver() const { return static_cast<bool>(_AlarmRcv); }
    // The receiver's results of SetListener with the listener and with null,
    // unchanged. Only when HasReceiver.
    LONG Attach();
    // Once this returns, the receiver makes no further call into the
    // listener.
    LONG Detach();

  private:
    // Members are destroyed in reverse order: the listener goes first, the
    // receiver after it (the receiver stopped calling the listener when it
    // was detached).
    unique_alarm_rcv _AlarmRcv;
    std::unique_ptr<AlarmRcvListener> _RcvListener;
};
