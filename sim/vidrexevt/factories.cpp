// The library's exported functions. The receiver is made with new and freed
// with delete because the vendor's interface has no virtual destructor:
// DeleteAlarmRcv is the only way back to the object's real type.
#include <new>

#include "alarm_receiver.h"
#include "vidrexevt.h"

VIDREX_API IAlarmRcv* GetAlarmRcv() {
    return new (std::nothrow) vidrexevt::AlarmReceiver();
}

VIDREX_API void DeleteAlarmRcv(IAlarmRcv* receiver) {
    delete static_cast<vidrexevt::AlarmReceiver*>(receiver);
}

VIDREX_API LONG VidrexEvtBoundPort(IAlarmRcv* receiver) {
    if (receiver == nullptr) {
        return 0;
    }
    return static_cast<const vidrexevt::AlarmReceiver*>(receiver)->BoundPort();
}
