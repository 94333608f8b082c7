#include "media/video_decoder.h"

#include <algorithm>
#include <thread>

#include "media/media_input.h"

namespace vidrexsdk {
namespace {

// One thread decodes 1080p at camera rates in about a third of a core.
constexpr int kSingleThreadPixels = 1920 * 1088;
constexpr int kMostFrameThreads = 4;

int ThreadsFor(const AVCodecParameters& parameters) {
    if (parameters.width * parameters.height <= kSingleThreadPixels) {
        return 1;
    }
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMostFrameThreads);
}

}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const AVCodecParameters& parameters,
                                                 AVRational timeBase, std::string& problem) {
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) {
        problem = std::string("this build of FFmpeg has no ") +
                  avcodec_get_name(parameters.codec_id) + " decoder";
        return nullptr;
    }
    unique_codec_context context(avcodec_alloc_context3(codec));
    if (!context) {
        problem = "out of memory";
        return nullptr;
    }
    int error = avcodec_parameters_to_context(context.get(), &parameters);
    if (error < 0) {
        problem = FfmpegErrorText(error);
        return nullptr;
    }
    context->pkt_timebase = timeBase;
    context->thread_count = ThreadsFor(parameters);
    context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    error = avcodec_open2(context.get(), codec, nullptr);
    if (error < 0) {
        problem = FfmpegErrorText(error);
        return nullptr;
    }
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(context)));
}

int VideoDecoder::Send(const AVPacket& packet) {
    return avcodec_send_packet(context_.get(), &packet);
}

int VideoDecoder::SendEnd() {
    return avcodec_send_packet(context_.get(), nullptr);
}

int VideoDecoder::Receive(AVFrame& frame) {
    return avcodec_receive_frame(context_.get(), &frame);
}

void VideoDecoder::Flush() {
    avcodec_flush_buffers(context_.get());
}

bool DamagedFrame(const AVFrame& frame) {
    return frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT) != 0;
}

}  // namespace vidrexsdk
