/*
 * Makes the recordings the demo plays and measures how close a shown picture is to them, using the
 * ffmpeg program as an independent decoder. The measurement has ffmpeg write raw frames to a
 * temporary file, reads them back and keeps the smallest mean difference. On Windows both
 * functions just set `error` and return nothing.
 */
#include "recorded_frames.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

#include "rtspcamera/child_process.h"
#include "rtspcamera/media_files.h"
#include "rtspcamera/recordings_folder.h"
#endif

namespace demo {

#if defined(_WIN32)

std::optional<std::filesystem::path> DemoRecordings(std::string& error) {
    error = "recordings are made by the ffmpeg program, on Linux";
    return std::nullopt;
}

std::optional<double> DistanceToRecordedFrames(const std::filesystem::path&, int, int, int, int,
                                               const std::vector<unsigned char>&,
                                               std::string& error) {
    error = "the ffmpeg program runs on Linux";
    return std::nullopt;
}

#else

std::optional<std::filesystem::path> DemoRecordings(std::string& error) {
    rtspcamera::RecordingsSpec spec;
    spec.firstStart = kRecordedFrom;
    spec.keyFrameSeconds = kRecordedKeyFrameSeconds;
    // Positive entries are runs of recorded segments and the negative one is the gap. With 10 s
    // segments this is 12, -3, 3; the integer division needs lengths that are whole multiples of a
    // segment.
    spec.runs = {kFirstStretchSeconds / spec.segmentSeconds, -kGapSeconds / spec.segmentSeconds,
                 kSecondStretchSeconds / spec.segmentSeconds};
    return rtspcamera::MakeRecordings(spec, rtspcamera::MediaCacheFolder(), error);
}

std::optional<double> DistanceToRecordedFrames(const std::filesystem::path& segment,
                                               int offsetSeconds, int seconds, int width,
                                               int height, const std::vector<unsigned char>& rgb,
                                               std::string& error) {
    const int framesPerSecond = 25;
    // The process id keeps demos running side by side apart. Calls within one process share the
    // name, so they must not overlap.
    const auto raw = std::filesystem::temp_directory_path() /
                     ("mediacontrol-demo-frames-" + std::to_string(::getpid()) + ".rgb");
    // `-ss` stands before `-i`, so it seeks in the input and the output begins at the offset. `-y`
    // overwrites an old file without asking, as `-nostdin` leaves no way to answer. For 2 seconds,
    // 50 frames are requested.
    auto ffmpeg = rtspcamera::ChildProcess::Start(
        {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-ss",
         std::to_string(offsetSeconds), "-i", segment.string(), "-frames:v",
         std::to_string(framesPerSecond * seconds), "-f", "rawvideo", "-pix_fmt", "rgb24",
         raw.string()},
        raw.string() + ".log", error);
    if (!ffmpeg) {
        return std::nullopt;
    }
    if (ffmpeg->Wait(std::chrono::minutes(1)) != 0) {
        error = "the ffmpeg program could not decode " + segment.string();
        return std::nullopt;
    }
    std::ifstream in(raw, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> frames((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    std::error_code ignored;
    std::filesystem::remove(raw, ignored);
    std::filesystem::remove(raw.string() + ".log", ignored);
    // Raw rgb24 has no headers, so frames lie back to back at this size: 640 * 360 * 3 = 691200
    // bytes. The cast comes first so that the product is computed in size_t.
    const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 3;
    // Guards the loops below: a zero size would never advance, a picture of another size would be
    // read out of bounds, and less than one frame would leave `best` at its starting maximum.
    if (frameBytes == 0 || rgb.size() != frameBytes || frames.size() < frameBytes) {
        error =
            "the decoded frames are not " + std::to_string(width) + "x" + std::to_string(height);
        return std::nullopt;
    }
    double best = std::numeric_limits<double>::max();
    // The condition admits whole frames only, so a cut-off last frame is ignored.
    for (std::size_t at = 0; at + frameBytes <= frames.size(); at += frameBytes) {
        double sum = 0;
        for (std::size_t i = 0; i < frameBytes; ++i) {
            sum += std::abs(static_cast<int>(frames[at + i]) - static_cast<int>(rgb[i]));
        }
        // Mean difference per colour value: 10, 20, 30 against 12, 20, 29 sums to 3 and gives 1.0.
        // The minimum over the frames lets the picture match whichever frame was on show.
        best = std::min(best, sum / static_cast<double>(frameBytes));
    }
    return best;
}

#endif

}  // namespace demo
