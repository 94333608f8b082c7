// The host's plain callback functions that the playback engine and the clip
// exporter call. None returns anything; a null callback is never called.
// The kinds the flat functions share with a C host (error, device status,
// clip download status) and the calling convention MEDIACONTROL_CALLBACK come
// from the public C header, so both sides name one type; the two the player
// control alone hands over are declared here.
#pragma once

#include <mediacontrol/mediacontrol.h>
#include "platform/win32/win32.h"

using PlayStatusCallback = void(MEDIACONTROL_CALLBACK*)(LONG channel, LONG status);
// timeZone: the frame's UTC offset in minutes; frameTime: the frame-time text,
// valid only during the call.
using FrameRenderedCallback = void(MEDIACONTROL_CALLBACK*)(LONG timeZone, char* frameTime);

static_assert(sizeof(LONG) == sizeof(int32_t), "the callbacks' integers are the system's LONG");
