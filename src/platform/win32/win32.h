// The system's one way in to the platform's Win32 services. On Windows this
// header is replaced by one that includes <windows.h>.
#pragma once

#include "platform/win32/codepage.h"
#include "platform/win32/error.h"
#include "platform/win32/file.h"
#include "platform/win32/gdi.h"
#include "platform/win32/types.h"
#include "platform/win32/window.h"
