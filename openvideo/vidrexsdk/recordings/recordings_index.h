// A recordings folder's index file, for recorders whose segment names do not
// carry their start times. Plain text, one segment a line:
//
//   # comment lines and blank lines are skipped
//   2024-03-07 13:00:00 front-door-0001.mp4
//   2024-03-07 13:00:10.480 front-door-0002.mp4
//
// The start on the recorder's clock ("YYYY-MM-DD HH:MM:SS", optionally a
// fraction of a second of up to three digits), one or more spaces or tabs,
// then the file's name to the end of the line (trailing spaces and a CR are
// dropped). A name is a file of the folder itself, never a path: no '/' or
// '\\', not "." or "..", no control characters, and an extension of
// segment_name.h ("mp4", "mkv", "ts"). A line that breaks a rule, or names a
// file a second time, is left out and reported; the other lines stand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "devices/time_text.h"

namespace vidrexsdk {

// The index file's name inside a recordings folder.
inline constexpr const char* kRecordingsIndexName = "recordings.index";
// Longer lines are refused; a larger index is not read at all.
inline constexpr std::size_t kMaxIndexLineLength = 4096;
inline constexpr std::size_t kMaxIndexFileSize = 16U << 20U;

struct IndexEntry {
    Millis start = 0;
    std::string fileName;
};

struct RecordingsIndex {
    std::vector<IndexEntry> entries;    // in the order of the file
    std::vector<std::string> problems;  // "line N: what is wrong"
};

// Pure; never throws but for memory.
RecordingsIndex ParseRecordingsIndex(std::string_view text);

// True when `name` may name a segment file of a folder (the rules above).
bool IsPlainSegmentFileName(std::string_view name);

}  // namespace vidrexsdk
