// Events that the fake libraries deliver as the real ones would, from any
// thread. Objects are named by their creation number (1-based, per kind, as
// in the recorded lines). Delivery and deletion of the object exclude each
// other, and delivery and SetListener(null) of a receiver too, so an event
// never reaches a listener after its library object is deleted, nor an alarm
// after SetListener(null) has returned. Each returns false when the object is
// gone or holds no listener.
#pragma once

#include <thread>
#include <utility>

#include "sdk/alarm_rcv.h"
#include "sdk/vidrex.h"

namespace fakes {

// The listener a fake Vidrex was last given at position 44.
IAppListener* ListenerOf(int vidrex);
bool DeliverPlayStatus(int vidrex, LONG channel, LONG status);
bool DeliverDevStatus(int vidrex, LONG channel, LONG status);
bool DeliverError(int vidrex, LONG error, const char* description);
bool DeliverMP4DownloadStatus(int vidrex, LONG status, const char* fileName);

// The listener a fake receiver was last given with SetListener.
IAlarmRcvListener* AlarmListenerOf(int receiver);
bool DeliverAlarm(int receiver, const char* timeDate, const char* ipaddr, LONG channel,
                  LONG alarmType, const char* messageID, const char* messageText,
                  const char* information);
bool DeliverAlarmError(int receiver, LONG errorCode, const char* description);

// Runs `work` on a new thread and waits for it: an event "from the library's
// own thread".
template <typename F>
void OnOtherThread(F&& work) {
    std::thread thread(std::forward<F>(work));
    thread.join();
}

}  // namespace fakes
