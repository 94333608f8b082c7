// The system's one way in to the host runtime's services: the window host
// base, delegates and marshalling.
#pragma once

#ifndef MEDIACONTROL_PLATFORM_SEAM
#define MEDIACONTROL_PLATFORM_SEAM
#define MEDIACONTROL_PLATFORM_SEAM_WPF
#endif

#include "platform/wpf/delegate.h"
#include "platform/wpf/exceptions.h"
#include "platform/wpf/handle_ref.h"
#include "platform/wpf/hwnd_host.h"
#include "platform/wpf/marshal.h"

#ifdef MEDIACONTROL_PLATFORM_SEAM_WPF
#undef MEDIACONTROL_PLATFORM_SEAM_WPF
#undef MEDIACONTROL_PLATFORM_SEAM
#endif
