// The system's one way in to the module's scheduler: timers whose handlers
// run on a shared pool of threads.
#pragma once

#ifndef MEDIACONTROL_PLATFORM_SEAM
#define MEDIACONTROL_PLATFORM_SEAM
#define MEDIACONTROL_PLATFORM_SEAM_SCHEDULER
#endif

#include "platform/scheduler/timer.h"

#ifdef MEDIACONTROL_PLATFORM_SEAM_SCHEDULER
#undef MEDIACONTROL_PLATFORM_SEAM_SCHEDULER
#undef MEDIACONTROL_PLATFORM_SEAM
#endif
