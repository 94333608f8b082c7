// Reads what the recordings need to know of one segment file: its duration,
// its video format and its size. Thread-safe (nothing shared).
#pragma once

#include <optional>
#include <string>

#include "recordings/recording_set.h"

namespace vidrexsdk {

// A segment of the file at `path` (UTF-8) starting at `start`, or nothing
// with a description in `problem` (an unreadable, damaged or empty file).
std::optional<RecordedSegment> ProbeSegment(const std::string& path, Micros start,
                                            std::string& problem);

}  // namespace vidrexsdk
