// The bytes of one entry as the file holds them: its four lines in UTF-16LE,
// whatever the width of wchar_t.
#pragma once

#include <vector>

#include "platform/afx/afx.h"

namespace log_internal {

// Appends `line` as UTF-16LE code units: characters above U+FFFF become
// surrogate pairs, and values that are no character U+FFFD.
void AppendUtf16Le(std::vector<unsigned char>& bytes, const CString& line);

}  // namespace log_internal
