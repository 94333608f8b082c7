// The demo's recorded segments (a recorder's folder the ffmpeg program makes,
// Linux only) and the ffmpeg program's own decode of them, to check a
// picture the player showed against.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace demo {

// The folder's shape: 12 segments of 10 s from 12:00:00 (2 min), a gap of
// 30 s, then 3 more (12:02:30 to 12:03:00); 640x360, 25 fps, a key frame
// every 2 s.
inline constexpr const char* kRecordedFrom = "2024-03-07 12:00:00";
inline constexpr int kFirstStretchSeconds = 120;
inline constexpr int kGapSeconds = 30;
inline constexpr int kSecondStretchSeconds = 30;
inline constexpr int kRecordedKeyFrameSeconds = 2;

// The folder, made by the ffmpeg program on first use and kept in the
// build's media cache. Nothing, with `error`, where it cannot be made (on
// Windows the demo has no ffmpeg program).
std::optional<std::filesystem::path> DemoRecordings(std::string& error);

// How far the RGB picture (width x height) is from the nearest of the
// ffmpeg program's decoded frames of the `seconds` from `offsetSeconds` into
// `segment`: the mean difference per colour value, 0..255.
std::optional<double> DistanceToRecordedFrames(const std::filesystem::path& segment,
                                               int offsetSeconds, int seconds, int width,
                                               int height, const std::vector<unsigned char>& rgb,
                                               std::string& error);

}  // namespace demo
