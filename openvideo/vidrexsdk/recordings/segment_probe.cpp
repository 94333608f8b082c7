/*
 * Builds a RecordedSegment from one file on disk: the filesystem gives the size, then the opened
 * media gives the duration and the codec parameters. A file that cannot be read or opened, or that
 * has no duration, yields an empty optional, so a segment that is returned has a duration above
 * zero.
 */
#include "recordings/segment_probe.h"

#include <filesystem>
#include <system_error>

#include "recordings/segment_file.h"
#include "recordings/utf8_path.h"

namespace vidrexsdk {
namespace {

constexpr AVRational kMicrosBase{1, static_cast<int>(kMicrosPerSecond)};

// The video stream's own duration where the container records one, else the
// file's (Matroska keeps only the file's).
Micros DurationOf(const OpenedSegment& segment) {
    const AVStream* video = segment.Video();
    if (video->duration != AV_NOPTS_VALUE && video->duration > 0) {
        // A duration of 180000 in a time base of 1/90000 is two seconds, so it comes out as 2 *
        // kMicrosPerSecond.
        return av_rescale_q(video->duration, video->time_base, kMicrosBase);
    }
    const std::int64_t whole = segment.input->duration;
    if (whole != AV_NOPTS_VALUE && whole > 0) {
        return av_rescale_q(whole, AVRational{1, AV_TIME_BASE}, kMicrosBase);
    }
    return 0;
}

}  // namespace

std::optional<RecordedSegment> ProbeSegment(const std::string& path, Micros start,
                                            std::string& problem) {
    std::error_code error;
    // The error_code overload reports a missing file through `error` instead of throwing.
    const auto size = std::filesystem::file_size(PathFromUtf8(path), error);
    if (error) {
        problem = "cannot be read: " + error.message();
        return std::nullopt;
    }
    auto opened = OpenSegment(path, problem);
    if (!opened) {
        return std::nullopt;
    }
    RecordedSegment segment;
    segment.path = path;
    segment.start = start;
    segment.duration = DurationOf(*opened);
    segment.fileSize = static_cast<std::int64_t>(size);
    if (segment.duration <= 0) {
        problem = "it records no duration";
        return std::nullopt;
    }
    const AVCodecParameters& video = *opened->Video()->codecpar;
    segment.format.codec = video.codec_id;
    segment.format.width = video.width;
    segment.format.height = video.height;
    // The length is passed because extradata is binary and may hold zero bytes; the clamp keeps a
    // negative size from turning into a huge unsigned one.
    segment.format.extradata.assign(reinterpret_cast<const char*>(video.extradata),
                                    static_cast<std::size_t>(std::max(video.extradata_size, 0)));
    return segment;
}

}  // namespace vidrexsdk
