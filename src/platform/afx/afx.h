// The system's one way in to the MFC-like framework.
#pragma once

#include "platform/afx/exception.h"
#include "platform/afx/file.h"
#include "platform/afx/module_state.h"
#include "platform/afx/string.h"
#include "platform/afx/time.h"
