// The recorded segments of the library's tests, made once per build folder
// by the `ffmpeg` program (media/make-recordings, a build step), and what
// ffmpeg's own decode of them gives.
//
// h264/ and h265/: 10 s MP4 segments of the same source, 160x90, 25 fps, a
// key frame every 2 s: 2024-03-07 12:00:00, 12:00:10 and 12:00:20 (one
// stretch), a gap, then 12:00:40. containers/: one MPEG-TS segment at
// 13:00:00 and one Matroska segment at 13:01:00. At 12:00:00 + t the picture
// is the source's second t.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "hostkit/time_text.h"

namespace vidrexsdk_test {

inline constexpr int kRecordedFramesPerSecond = 25;
inline constexpr int kRecordedKeyFrameInterval = 50;  // frames
inline constexpr int kRecordedWidth = 160;
inline constexpr int kRecordedHeight = 90;

// A folder of make-recordings ("h264", "h265", "containers"); fails the
// test when the fixture has not made it.
std::filesystem::path RecordingsFolder(const std::string& name);

// ffmpeg's decode of a segment: the MD5 of each frame's picture, in
// presentation order.
std::vector<std::string> ReferenceHashes(const std::string& folder, const std::string& segment);

// The MD5 of a decoded picture as ffmpeg's framemd5 computes it: the planes
// one after the other, rows without padding.
std::string FrameHash(const AVFrame& frame);

// Copies of a segment for a folder of a test's own: whole, cut off after
// `keep` of its bytes (0..1), or with its first bytes overwritten.
void CopySegment(const std::filesystem::path& from, const std::filesystem::path& to);
void CopyTruncated(const std::filesystem::path& from, const std::filesystem::path& to, double keep);
void CopyWithCorruptHeader(const std::filesystem::path& from, const std::filesystem::path& to);

// Seconds on the recorder's clock of a time text; fails the test otherwise.
std::int64_t Seconds(const char* timeText);

}  // namespace vidrexsdk_test
