/*
 * Opens a media file, picks its video and audio streams and notes where its timestamps begin. The
 * cheap header information is used when it suffices; otherwise packets are read to complete it and
 * the video stream is chosen again. Missing audio is accepted, while missing or undescribed video
 * is an error.
 */
#include "recordings/segment_file.h"

#include "media/ffmpeg_error.h"
#include "media/media_input.h"

namespace vidrexsdk {
namespace {

// MP4 and Matroska headers describe their streams fully; a transport stream
// has to be read a little to learn its picture size and codec setup.
bool NeedsStreamInfo(const AVFormatContext& input, int videoIndex) {
    const AVCodecParameters& video = *input.streams[videoIndex]->codecpar;
    return video.width <= 0 || video.height <= 0 || video.extradata_size <= 0;
}

// Gives a negative error code when there is no such stream, so callers test for below zero.
int BestStream(AVFormatContext* input, AVMediaType type) {
    return av_find_best_stream(input, type, -1, -1, nullptr, 0);
}

}  // namespace

std::optional<OpenedSegment> OpenSegment(const std::string& path, std::string& problem) {
    OpenedSegment segment;
    int error = OpenMediaFile(path, segment.input);
    if (error < 0) {
        problem = DescribeAvError("cannot be opened", error);
        return std::nullopt;
    }
    AVFormatContext* raw = segment.input.get();
    segment.videoIndex = BestStream(raw, AVMEDIA_TYPE_VIDEO);
    // The index test comes first because NeedsStreamInfo uses it to reach into the stream array.
    if (segment.videoIndex < 0 || NeedsStreamInfo(*raw, segment.videoIndex)) {
        if ((error = avformat_find_stream_info(raw, nullptr)) < 0) {
            problem = DescribeAvError("its streams cannot be read", error);
            return std::nullopt;
        }
        segment.videoIndex = BestStream(raw, AVMEDIA_TYPE_VIDEO);
    }
    if (segment.videoIndex < 0) {
        problem = "it holds no video stream";
        return std::nullopt;
    }
    const AVCodecParameters& video = *segment.Video()->codecpar;
    if (video.codec_id == AV_CODEC_ID_NONE || video.width <= 0 || video.height <= 0) {
        problem = "its video stream has no codec or picture size";
        return std::nullopt;
    }
    segment.audioIndex = BestStream(raw, AVMEDIA_TYPE_AUDIO);
    const std::int64_t start = segment.Video()->start_time;
    // Timestamps need not begin at zero: a first frame at 126000 in a 1/90000 time base is 1.4 s
    // into the file's own clock. Without a known start, zero is assumed.
    segment.originPts = start == AV_NOPTS_VALUE ? 0 : start;
    return segment;
}

}  // namespace vidrexsdk
