// The alarm library's receiver and the listener interface it calls. Both are
// reached through virtual tables in the order below. Neither has a virtual
// destructor: receivers are released with DeleteAlarmRcv, listeners by the
// system that made them.
#pragma once

#include "platform/win32/win32.h"
#include "sdk/export.h"

class IAlarmRcvListener {
  public:
    /* 0 */ virtual void OnAlarmRcv(const char* timeDate, const char* ipaddr, LONG channel,
                                    LONG alarmType, const char* messageID, const char* messageText,
                                    const char* information) = 0;
    /* 1 */ virtual void OnError(LONG errorCode, const char* description) = 0;

  protected:
    IAlarmRcvListener() = default;
    ~IAlarmRcvListener() = default;
    IAlarmRcvListener(const IAlarmRcvListener&) = default;
    IAlarmRcvListener& operator=(const IAlarmRcvListener&) = default;
};

class IAlarmRcv {
  public:
    /* 0 */ virtual LONG SetPortNo(LONG portNo) = 0;
    /* 1 */ virtual LONG Reserved001() { return 0; }
    /* 2 */ virtual LONG SetListener(IAlarmRcvListener* listener) = 0;
    /* 3 */ virtual LONG InitListener(IAlarmRcvListener* listener) = 0;

  protected:
    IAlarmRcv() = default;
    ~IAlarmRcv() = default;

  public:
    IAlarmRcv(const IAlarmRcv&) = delete;
    IAlarmRcv& operator=(const IAlarmRcv&) = delete;
};

// Factories of the alarm library. GetAlarmRcv may yield null.
VIDREX_API IAlarmRcv* GetAlarmRcv();
VIDREX_API void DeleteAlarmRcv(IAlarmRcv* receiver);
