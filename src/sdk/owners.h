// Owners of the closed libraries' objects, released with the libraries' own
// Delete functions.
#pragma once

#include "platform/win32/win32.h"
#include "sdk/alarm_rcv.h"
#include "sdk/vidrex.h"

using unique_vidrex = unique_any<Vidrex*, &DeleteVidrex>;
using unique_vidrex_picture = unique_any<VidrexPicture*, &DeleteVidrexPicture>;
using unique_alarm_rcv = unique_any<IAlarmRcv*, &DeleteAlarmRcv>;
