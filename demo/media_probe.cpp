/*
 * Asks libavformat for a file's duration, its number of video streams and their picture size. The
 * opened context passes to a smart pointer right after opening, so the later returns close it.
 */
#include "media_probe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <memory>

namespace demo {
namespace {

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct InputCloser {
    // avformat_close_input wants the address of the pointer and nulls it; here that is the
    // parameter's own copy.
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

}  // namespace

bool ProbeMedia(const std::filesystem::path& path, MediaInfo& info, std::string& error) {
    AVFormatContext* opened = nullptr;
    const int openResult = avformat_open_input(&opened, path.string().c_str(), nullptr, nullptr);
    if (openResult < 0) {
        error = "libavformat cannot open " + path.string() + ": " + AvErrorText(openResult);
        return false;
    }
    // Ownership starts here because a failed avformat_open_input has already freed its context.
    const std::unique_ptr<AVFormatContext, InputCloser> context(opened);
    const int infoResult = avformat_find_stream_info(context.get(), nullptr);
    if (infoResult < 0) {
        error = "no stream information in " + path.string() + ": " + AvErrorText(infoResult);
        return false;
    }
    info = MediaInfo{};
    // An unknown duration leaves 0. Otherwise the value is in microseconds: 2500000 becomes 2.5
    // seconds.
    if (context->duration != AV_NOPTS_VALUE) {
        info.durationSeconds =
            static_cast<double>(context->duration) / static_cast<double>(AV_TIME_BASE);
    }
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* codec = context->streams[i]->codecpar;
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++info.videoStreams;
            // With several video streams, the size kept is the last one's.
            info.width = codec->width;
            info.height = codec->height;
        }
    }
    return true;
}

}  // namespace demo
