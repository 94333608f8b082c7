// The third line of an entry: "<message>. Method name: [<method>]" and its
// line end. Pure; any thread.
#pragma once

#include "platform/afx/afx.h"

namespace log_internal {

CString MessageLine(const CString& exMessage, const CString& method);

}  // namespace log_internal
