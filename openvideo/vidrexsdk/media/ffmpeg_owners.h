// Owners of FFmpeg's objects, released with FFmpeg's own free functions.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/win32/win32.h"

namespace vidrexsdk {

inline void FreeCodecContext(AVCodecContext* context) {
    avcodec_free_context(&context);
}
inline void CloseInput(AVFormatContext* context) {
    avformat_close_input(&context);
}
inline void FreeFrame(AVFrame* frame) {
    av_frame_free(&frame);
}
inline void FreePacket(AVPacket* packet) {
    av_packet_free(&packet);
}
// An output context made by avformat_alloc_output_context2: its file (pb),
// when open, is closed first.
inline void FreeOutputContext(AVFormatContext* context) {
    if (context->pb != nullptr && (context->oformat->flags & AVFMT_NOFILE) == 0) {
        avio_closep(&context->pb);
    }
    avformat_free_context(context);
}

inline void FreeCodecParameters(AVCodecParameters* parameters) {
    avcodec_parameters_free(&parameters);
}

using unique_codec_context = unique_any<AVCodecContext*, &FreeCodecContext>;
using unique_frame = unique_any<AVFrame*, &FreeFrame>;
// An input context opened by avformat_open_input.
using unique_input_context = unique_any<AVFormatContext*, &CloseInput>;
using unique_packet = unique_any<AVPacket*, &FreePacket>;
using unique_output_context = unique_any<AVFormatContext*, &FreeOutputContext>;
using unique_codec_parameters = unique_any<AVCodecParameters*, &FreeCodecParameters>;
using unique_sws_context = unique_any<SwsContext*, &sws_freeContext>;

inline void FreeResampler(SwrContext* context) {
    swr_free(&context);
}
using unique_swr_context = unique_any<SwrContext*, &FreeResampler>;

}  // namespace vidrexsdk
