// The system's one way in to the platform's Win32 services: <windows.h> on
// Windows, the Win32 stand-in elsewhere; and, on both, the helpers the
// system writes on top of them (one owner for native handles, one scope
// guard, the ANSI to wide conversion, memory for secrets).
#pragma once

#ifndef MEDIACONTROL_PLATFORM_SEAM
#define MEDIACONTROL_PLATFORM_SEAM
#define MEDIACONTROL_PLATFORM_SEAM_WIN32
#endif

#if defined(_WIN32)
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "platform/win32/codepage.h"
#include "platform/win32/error.h"
#include "platform/win32/file.h"
#include "platform/win32/gdi.h"
#include "platform/win32/memory.h"
#include "platform/win32/message.h"
#include "platform/win32/thread.h"
#include "platform/win32/types.h"
#include "platform/win32/window.h"
#endif

#include "platform/ansi_text.h"
#include "platform/scope_exit.h"
#include "platform/secret_memory.h"
#include "platform/unique_any.h"

#ifdef MEDIACONTROL_PLATFORM_SEAM_WIN32
#undef MEDIACONTROL_PLATFORM_SEAM_WIN32
#undef MEDIACONTROL_PLATFORM_SEAM
#endif
