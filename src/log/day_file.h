// One exclusive append cycle on a day's file: open it (share mode 0) if it is
// a plain file, append a batch whole or not at all, flush, close.
//
// Threads: one DayFile belongs to the thread that made it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win32.h"

namespace log_internal {

inline void CloseFile(HANDLE file) {
    CloseHandle(file);
}
using unique_file = unique_any<HANDLE, &CloseFile, nullptr>;

class DayFile {
  public:
    // Opens `path` for writing, creating it when absent. A file held by
    // another handle (another process, mostly) is tried again with short
    // pauses for at most 100 ms in all. A link, a folder or any other kind
    // of name that is no plain file is never opened for writing: the
    // DayFile is then left closed, as it is when the folder is missing.
    explicit DayFile(const wchar_t* path);

    bool IsOpen() const { return static_cast<bool>(file_); }

    // Appends `bytes` at the end and flushes them. When not all of them can
    // be written or flushed (a full disk, a quota), the file is cut back to
    // its length before the cycle, so it never holds part of an entry.
    // True when the bytes are in the file.
    bool AppendWhole(const std::vector<unsigned char>& bytes);

  private:
    void CutBack();

    unique_file file_;
    std::uint64_t lengthBefore_ = 0;
};

}  // namespace log_internal
