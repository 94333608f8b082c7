// The bytes of one entry as the file holds them: its four lines in UTF-16LE,
// whatever the width of wchar_t.
#pragma once

#include <string_view>
#include <vector>

namespace log_internal {

// Appends `text` as UTF-16LE code units: characters above U+FFFF become
// surrogate pairs, and values that are no character U+FFFD.
void AppendUtf16Le(std::vector<unsigned char>& bytes, std::wstring_view text);

// Appends the entry's third line, "<message>. Method name: [<method>]" and
// CR LF, in UTF-16LE. The texts are data, never formats; each ends at its
// first NUL, as the framework's %s reads it.
void AppendMessageLine(std::vector<unsigned char>& bytes, std::wstring_view message,
                       std::wstring_view method);

}  // namespace log_internal
