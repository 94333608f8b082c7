#include "media/video_decoder.h"

#include <algorithm>
#include <thread>

#include "media/decoder_context.h"

namespace vidrexsdk {
namespace {

// One thread decodes 1080p at camera rates in about a third of a core.
constexpr int kSingleThreadPixels = 1920 * 1088;
constexpr int kMostFrameThreads = 4;

int ThreadsFor(int width, int height) {
    if (width * height <= kSingleThreadPixels) {
        return 1;
    }
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMostFrameThreads);
}

}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const AVCodecParameters& parameters,
                                                 AVRational timeBase, std::string& problem,
                                                 int width, int height) {
    const int threads = width > 0 && height > 0 ? ThreadsFor(width, height)
                                                : ThreadsFor(parameters.width, parameters.height);
    unique_codec_context context = OpenDecoderContext(parameters, timeBase, threads, problem);
    if (!context) {
        return nullptr;
    }
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(context)));
}

bool VideoDecoder::NeedsMoreThreadsFor(int width, int height) const {
    return ThreadsFor(width, height) > context_->thread_count;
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
