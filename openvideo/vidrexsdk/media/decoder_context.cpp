#include "media/decoder_context.h"

#include "media/media_input.h"

namespace vidrexsdk {

unique_codec_context OpenDecoderContext(const AVCodecParameters& parameters, AVRational timeBase,
                                        int threads, std::string& problem) {
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) {
        problem = std::string("this build of FFmpeg has no ") +
                  avcodec_get_name(parameters.codec_id) + " decoder";
        return {};
    }
    unique_codec_context context(avcodec_alloc_context3(codec));
    if (!context) {
        problem = "out of memory";
        return {};
    }
    int error = avcodec_parameters_to_context(context.get(), &parameters);
    if (error >= 0) {
        context->pkt_timebase = timeBase;
        context->thread_count = threads;
        context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        error = avcodec_open2(context.get(), codec, nullptr);
    }
    if (error < 0) {
        problem = FfmpegErrorText(error);
        return {};
    }
    return context;
}

}  // namespace vidrexsdk
