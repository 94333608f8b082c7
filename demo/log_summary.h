// Reads back the system's daily diagnostic log (UTF-16LE, four-line
// entries) to tell what it recorded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace demo {

struct LogEntry {
    std::string timestamp;
    std::string message;  // the message line without its method suffix
    std::string method;
};

struct LogSummary {
    bool found = false;
    std::vector<LogEntry> entries;
    // Lines that belong to no well-formed entry.
    int strayLines = 0;

    int CountOf(const std::string& method) const;
    std::map<std::string, int> CountsByMethod() const;
};

// The POSIX path of today's log file under the root of drive C.
std::filesystem::path TodaysLogFile(const std::filesystem::path& driveRoot);

// The entries of `file` from byte `fromByte` on (an earlier run's entries
// end there when the output folder is used again).
LogSummary ReadLog(const std::filesystem::path& file, std::uintmax_t fromByte = 0);

}  // namespace demo
