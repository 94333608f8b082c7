/*
 * Encodes one continuous test recording, lets ffmpeg cut it into numbered parts, then deletes the
 * parts that fall in gaps and names the others by their start time. The encoding covers the gaps
 * as well, so the picture's counter jumps across a gap just as the file names do. All of this
 * happens in a work folder that is renamed to its final name at the end, and a folder already
 * there under that name is returned as it is.
 */
#include "recordings_folder.h"

#include <unistd.h>

#include <chrono>
#include <numeric>
#include <system_error>

#include "child_process.h"
#include "hostkit/time_text.h"

namespace rtspcamera {
namespace {

// "YYYY-MM-DD HH:MM:SS" to the segment name's "YYYYMMDD-HHMMSS".
std::string Stamp(std::int64_t seconds) {
    // Picks the digits by position, so "2024-03-07 12:00:00" becomes "20240307-120000".
    const std::string text = hostkit::FormatTimeText(seconds);
    return text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2) + "-" + text.substr(11, 2) +
           text.substr(14, 2) + text.substr(17, 2);
}

// Counts the left-out segments as well: {12, -3, 3} gives 18, or 180 seconds of encoding at 10
// seconds each.
int TotalSegments(const RecordingsSpec& spec) {
    return std::accumulate(spec.runs.begin(), spec.runs.end(), 0,
                           [](int sum, int run) { return sum + (run < 0 ? -run : run); });
}

}  // namespace

// The default runs end the name with "-12-gap3-3". A start that cannot be parsed counts as time 0
// here; MakeRecordings refuses it before asking for the name.
std::string RecordingsSpec::FolderName() const {
    std::string name = "recordings-" + source + "-" + std::to_string(width) + "x" +
                       std::to_string(height) + "-" + std::to_string(framesPerSecond) + "fps-gop" +
                       std::to_string(keyFrameSeconds) + "s-seg" + std::to_string(segmentSeconds) +
                       "s-" + Stamp(hostkit::ParseTimeText(firstStart).value_or(0));
    for (const int run : runs) {
        name += (run < 0 ? "-gap" : "-") + std::to_string(run < 0 ? -run : run);
    }
    return name;
}

std::optional<std::filesystem::path> MakeRecordings(const RecordingsSpec& spec,
                                                    const std::filesystem::path& parent,
                                                    std::string& error) {
    const auto first = hostkit::ParseTimeText(spec.firstStart);
    if (!first) {
        error = "the first segment's start " + spec.firstStart + " is not a time text";
        return std::nullopt;
    }
    const std::filesystem::path target = parent / spec.FolderName();
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        return target;
    }
    const std::filesystem::path work =
        parent / (spec.FolderName() + ".part-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would mix its parts with the new ones.
    std::filesystem::remove_all(work, ignored);
    std::filesystem::create_directories(work, ignored);
    const std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
    // The muxer cuts only at key frames, so this interval is fixed and scene cuts add none. Keep
    // segmentSeconds a multiple of keyFrameSeconds: with key frames every 3 seconds, a cut due at
    // 10 would come at 12 and the names would no longer match.
    const std::string gop = std::to_string(spec.framesPerSecond * spec.keyFrameSeconds);
    const int total = TotalSegments(spec);
    const std::vector<std::string> arguments = {
        "ffmpeg",
        "-hide_banner",
        "-loglevel",
        "error",
        "-nostdin",
        "-y",
        "-f",
        "lavfi",
        "-i",
        spec.source + "=size=" + size + ":rate=" + std::to_string(spec.framesPerSecond),
        "-t",
        std::to_string(total * spec.segmentSeconds),
        "-pix_fmt",
        "yuv420p",
        "-c:v",
        "libx264",
        "-preset",
        "ultrafast",
        "-g",
        gop,
        "-keyint_min",
        gop,
        "-sc_threshold",
        "0",
        "-f",
        "segment",
        "-segment_time",
        std::to_string(spec.segmentSeconds),
        "-reset_timestamps",
        "1",
        "-segment_format",
        "mp4",
        (work / "part%d.mp4").string()};
    auto ffmpeg = ChildProcess::Start(arguments, parent / "recordings-ffmpeg.log", error);
    if (!ffmpeg) {
        return std::nullopt;
    }
    // A timeout or a death by signal gives an empty status, which also differs from 0.
    if (ffmpeg->Wait(std::chrono::minutes(5)) != 0) {
        error = "the ffmpeg program could not make the recordings (see " +
                (parent / "recordings-ffmpeg.log").string() + ")";
        std::filesystem::remove_all(work, ignored);
        return std::nullopt;
    }
    int index = 0;
    for (const int run : spec.runs) {
        // `index` runs on across all runs to match the muxer's numbering, which starts at 0. With
        // the default spec, parts 12 to 14 are removed and part 15 starts 150 seconds in, as
        // "20240307-120230.mp4".
        for (int i = 0; i < (run < 0 ? -run : run); ++i, ++index) {
            const auto part = work / ("part" + std::to_string(index) + ".mp4");
            if (run < 0) {
                std::filesystem::remove(part, ignored);
                continue;
            }
            const std::int64_t start = *first + std::int64_t{index} * spec.segmentSeconds;
            std::filesystem::rename(part, work / (Stamp(start) + ".mp4"), ignored);
        }
    }
    std::filesystem::rename(work, target, ignored);
    if (ignored) {
        error = "cannot keep " + target.string() + ": " + ignored.message();
        return std::nullopt;
    }
    return target;
}

}  // namespace rtspcamera
