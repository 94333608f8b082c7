// The host's plain callback functions that the playback engine and the clip
// exporter call. None returns anything; a null callback is never called.
// MEDIACONTROL_CALLBACK is the calling convention the host's functions use
// (__stdcall on 32-bit Windows, nothing elsewhere).
#pragma once

#include "platform/win32/types.h"

#if defined(_WIN32) && !defined(_WIN64)
#define MEDIACONTROL_CALLBACK __stdcall
#else
#define MEDIACONTROL_CALLBACK
#endif

using PlayStatusCallback = void(MEDIACONTROL_CALLBACK*)(LONG channel, LONG status);
using DeviceStatusCallback = void(MEDIACONTROL_CALLBACK*)(LONG channel, LONG status);
using ErrorStatusCallback = void(MEDIACONTROL_CALLBACK*)(LONG error, const char* description);
using MP4DownloadStatusCallback = void(MEDIACONTROL_CALLBACK*)(LONG status, const char* fileName);
// timeZone: the frame's UTC offset in minutes; frameTime: the frame-time text,
// valid only during the call.
using FrameRenderedCallback = void(MEDIACONTROL_CALLBACK*)(LONG timeZone, char* frameTime);
