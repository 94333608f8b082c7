// One append cycle on a day's file: open it if it and every folder on its
// way are what they seem, append a batch whole or not at all, flush, close.
// The file is opened for writing and shared for reading only: log viewers
// read it meanwhile, other writers (this module in another process) are
// kept out, so entries never interleave.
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
    enum class Wait {
        // Another writer's cycle usually ends within microseconds: try again
        // as fast as the scheduler allows for about a millisecond.
        Briefly,
        // The file is known to be held for longer: try once.
        Not,
        // The last try at exit: for up to 100 ms, as the other writer's
        // cycles come and go.
        Last,
    };

    // Opens `path` (a drive-letter path) for writing, creating it when
    // absent. Each folder from the drive's root down is opened first, as
    // itself: when one of them, or the file, is a link or a junction, or no
    // folder or plain file at all, the DayFile stays closed, as it does when
    // a folder is missing. Those folders stay open until the file is, and
    // cannot be swapped meanwhile.
    DayFile(const wchar_t* path, Wait wait);

    bool IsOpen() const { return static_cast<bool>(file_); }
    // Closed because another handle keeps writers out (another writer, or a
    // reader that does not share writing): worth trying again later.
    bool IsHeld() const { return held_; }

    // Appends `bytes` at the end and flushes them. When not all of them can
    // be written or flushed (a full disk, a quota), the file is cut back to
    // its length before the cycle, so it never holds part of an entry.
    // True when the bytes are in the file.
    bool AppendWhole(const std::vector<unsigned char>& bytes);

  private:
    void CutBack();

    unique_file file_;
    bool held_ = false;
    std::uint64_t lengthBefore_ = 0;
};

}  // namespace log_internal
