// The system's one way in to the MFC-like framework.
#pragma once

#ifndef MEDIACONTROL_PLATFORM_SEAM
#define MEDIACONTROL_PLATFORM_SEAM
#define MEDIACONTROL_PLATFORM_SEAM_AFX
#endif

#include "platform/afx/exception.h"
#include "platform/afx/file.h"
#include "platform/afx/module_state.h"
#include "platform/afx/string.h"
#include "platform/afx/time.h"

#ifdef MEDIACONTROL_PLATFORM_SEAM_AFX
#undef MEDIACONTROL_PLATFORM_SEAM_AFX
#undef MEDIACONTROL_PLATFORM_SEAM
#endif
