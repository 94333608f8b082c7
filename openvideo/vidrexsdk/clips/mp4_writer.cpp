/*
 * Turns images into an MP4 file, one per tick of the encoder's clock. Create builds the muxer,
 * encoder, stream, scaler and buffers and writes the header; Add converts an image to YUV 4:2:0
 * and Finish ends the clip, both through Send, which feeds the encoder and passes its packets to
 * the muxer. Finish comes last, after the final Add. The single frame and packet in State are
 * reused from call to call, so calls must not overlap.
 */
#include "clips/mp4_writer.h"

#include "media/ffmpeg_error.h"
#include "media/ffmpeg_log.h"
#include "media/ffmpeg_owners.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace vidrexsdk {
namespace {

// Asking for libx264 by name avoids whichever other H.264 encoder libavcodec may list first. Null
// when neither is built in.
const AVCodec* FindEncoder() {
    if (const AVCodec* h264 = avcodec_find_encoder_by_name("libx264")) {
        return h264;
    }
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

}  // namespace

struct Mp4Writer::State {
    unique_output_context output;
    unique_codec_context encoder;
    unique_sws_context converter;
    unique_frame frame;
    unique_packet packet;
    AVStream* stream = nullptr;  // owned by `output`
    std::int64_t nextPts = 0;
    bool headerWritten = false;
};

Mp4Writer::Mp4Writer(std::unique_ptr<State> state) : state_(std::move(state)) {}

Mp4Writer::~Mp4Writer() = default;

// Each resource goes into `state` once it is made, so an early return frees what exists so far.
// The file is opened near the end, so a failure in the encoder or the buffers creates none.
std::unique_ptr<Mp4Writer> Mp4Writer::Create(const std::string& path, int width, int height,
                                             int framesPerSecond, std::string& problem) {
    QuietFfmpegLog();

    auto state = std::make_unique<State>();
    const AVCodec* codec = FindEncoder();
    if (codec == nullptr) {
        problem = "libavcodec has neither an H.264 nor an MPEG-4 encoder";
        return nullptr;
    }
    AVFormatContext* output = nullptr;
    int error = avformat_alloc_output_context2(&output, nullptr, "mp4", path.c_str());
    if (error < 0 || output == nullptr) {
        problem = DescribeAvError("no MP4 muxer", error);
        return nullptr;
    }
    state->output.reset(output);

    state->encoder.reset(avcodec_alloc_context3(codec));
    if (!state->encoder) {
        problem = "the encoder cannot be allocated";
        return nullptr;
    }
    AVCodecContext* encoder = state->encoder.get();
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, framesPerSecond};
    encoder->framerate = AVRational{framesPerSecond, 1};
    encoder->gop_size = framesPerSecond;
    // Without B-frames the encoder has nothing to reorder, so packets come out in the order of
    // Add.
    encoder->max_b_frames = 0;
    encoder->thread_count = 1;
    if (codec->id == AV_CODEC_ID_H264) {
        av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    } else {
        encoder->bit_rate = 400000;
    }
    // MP4 keeps the codec's parameter sets in its header instead of in the stream. The flag works
    // only if set before avcodec_open2, which then puts them in the extradata that
    // avcodec_parameters_from_context copies.
    if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((error = avcodec_open2(encoder, codec, nullptr)) < 0) {
        problem = DescribeAvError("the encoder cannot be opened", error);
        return nullptr;
    }

    state->stream = avformat_new_stream(output, nullptr);
    if (state->stream == nullptr) {
        problem = "no stream in the MP4 file";
        return nullptr;
    }
    // A wish only: avformat_write_header may choose another time base, so Send rescales each
    // packet.
    state->stream->time_base = encoder->time_base;
    if ((error = avcodec_parameters_from_context(state->stream->codecpar, encoder)) < 0) {
        problem = DescribeAvError("the stream cannot be described", error);
        return nullptr;
    }

    state->frame.reset(av_frame_alloc());
    state->packet.reset(av_packet_alloc());
    state->converter.reset(sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height,
                                          AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                          nullptr));
    if (!state->frame || !state->packet || !state->converter) {
        problem = "out of memory for frames";
        return nullptr;
    }
    AVFrame* frame = state->frame.get();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if ((error = av_frame_get_buffer(frame, 0)) < 0) {
        problem = DescribeAvError("no frame buffer", error);
        return nullptr;
    }

    if ((error = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        problem = DescribeAvError("cannot create " + path, error);
        return nullptr;
    }
    if ((error = avformat_write_header(output, nullptr)) < 0) {
        problem = DescribeAvError("the MP4 header cannot be written", error);
        return nullptr;
    }
    state->headerWritten = true;
    return std::make_unique<Mp4Writer>(std::move(state));
}

// With a frame the loop ends at EAGAIN, when the encoder wants more input; null starts draining,
// and the loop then runs to AVERROR_EOF. Taking out all ready packets each time leaves the encoder
// free to accept the next frame.
bool Mp4Writer::Send(const AVFrame* frame, std::string& problem) {
    AVCodecContext* encoder = state_->encoder.get();
    int error = avcodec_send_frame(encoder, frame);
    if (error < 0) {
        problem = DescribeAvError("the encoder refused a frame", error);
        return false;
    }
    AVPacket* packet = state_->packet.get();
    for (;;) {
        error = avcodec_receive_packet(encoder, packet);
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) {
            return true;
        }
        if (error < 0) {
            problem = DescribeAvError("encoding failed", error);
            return false;
        }
        // Each frame lasts one tick, the last one included, so the clip is
        // exactly as long as its frames.
        packet->duration = 1;
        // If the muxer settled on 1/10240 for 10 frames per second, tick 3 becomes 3072 and the
        // duration of 1 becomes 1024.
        av_packet_rescale_ts(packet, encoder->time_base, state_->stream->time_base);
        packet->stream_index = state_->stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, ready for the next
        // receive without an unref.
        error = av_interleaved_write_frame(state_->output.get(), packet);
        if (error < 0) {
            problem = DescribeAvError("writing the MP4 file failed", error);
            return false;
        }
    }
}

bool Mp4Writer::Add(const FrameImage& image, std::string& problem) {
    AVFrame* frame = state_->frame.get();
    if (image.width != frame->width || image.height != frame->height) {
        problem = "a frame of the wrong size";
        return false;
    }
    // The encoder may still hold a reference to the last picture's buffer; this then gives the
    // frame a buffer of its own, so the scaling below does not overwrite that picture.
    int error = av_frame_make_writable(frame);
    if (error < 0) {
        problem = DescribeAvError("the frame buffer is busy", error);
        return false;
    }
    const auto* source = reinterpret_cast<const std::uint8_t*>(image.pixels.data());
    const int sourceStride = image.width * 4;
    sws_scale(state_->converter.get(), &source, &sourceStride, 0, image.height, frame->data,
              frame->linesize);
    frame->pts = state_->nextPts++;
    return Send(frame, problem);
}

bool Mp4Writer::Finish(std::string& problem) {
    if (!Send(nullptr, problem)) {
        return false;
    }
    const int error = av_write_trailer(state_->output.get());
    if (error < 0) {
        problem = DescribeAvError("the MP4 index cannot be written", error);
        return false;
    }
    // Closing flushes buffered bytes, so a full disk may show only here.
    if (avio_closep(&state_->output->pb) < 0) {
        problem = "the MP4 file cannot be closed";
        return false;
    }
    return true;
}

const char* Mp4Writer::EncoderName() const {
    return state_->encoder->codec->name;
}

}  // namespace vidrexsdk
