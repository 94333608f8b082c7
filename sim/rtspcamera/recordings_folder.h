// A recorder's folder made by the ffmpeg program, for the demo and tests: one
// recording of a moving test picture (testsrc, whose counter shows the
// second) cut by the segment muxer into segments named by the time they
// start, "YYYYMMDD-HHMMSS.mp4", with some left out to make gaps. POSIX only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rtspcamera {

struct RecordingsSpec {
    // The ffmpeg program's lavfi source: testsrc (still but for its counter)
    // or testsrc2 (moving, costlier to decode: for benchmarks).
    std::string source = "testsrc";
    int width = 640;
    int height = 360;
    int framesPerSecond = 25;
    int keyFrameSeconds = 2;
    int segmentSeconds = 10;
    // The first segment's start, "YYYY-MM-DD HH:MM:SS" on the recorder's clock.
    std::string firstStart = "2024-03-07 12:00:00";
    // Runs of segments in order: a positive count is kept, a negative count
    // is left out (a gap of that many segments).
    std::vector<int> runs = {12, -3, 3};

    // The folder's name, which says all of the above.
    std::string FolderName() const;
};

// The folder for `spec` in `parent`, made now when it is not there yet
// (under a temporary name, then renamed). Nothing, with `error` set, when the
// ffmpeg program failed.
std::optional<std::filesystem::path> MakeRecordings(const RecordingsSpec& spec,
                                                    const std::filesystem::path& parent,
                                                    std::string& error);

}  // namespace rtspcamera
