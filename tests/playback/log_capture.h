// The log on a temporary drive C for the length of a test, read back as
// (message, method) pairs that compare and print in one line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/drive_c.h"

struct LoggedEntry {
    std::wstring message;
    std::wstring method;
    bool operator==(const LoggedEntry&) const = default;
};

// For gtest's failure messages.
void PrintTo(const LoggedEntry& entry, std::ostream* out);

class LogCapture {
  public:
    // Every entry so far, in order of writing.
    std::vector<LoggedEntry> Entries() const;

  private:
    test_support::ScopedDriveC drive_;
};
