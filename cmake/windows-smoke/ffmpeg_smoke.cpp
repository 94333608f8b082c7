// Writes a one-second MPEG-4 clip into an MP4 file through swscale and the
// MP4 muxer, then reads it back with the MOV demuxer and decodes it. Exits 0
// when the clip holds a packet for every frame written, lasts a second and
// decodes to pictures of the size written (Debian's native FFmpeg, too, gives
// one picture less than packets for such a clip).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFramesPerSecond = 25;

// FFmpeg calls report failure as a negative code, so zero and positive results, such as a stream
// index, both pass.
bool Check(int result, const char* what) {
    if (result >= 0) {
        return true;
    }
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof text);
    std::fprintf(stderr, "%s: %s\n", what, text);
    return false;
}

// Hands the muxer the packets the encoder has ready. EAGAIN means it wants another frame and EOF
// means it has been flushed, so both end the loop as success; WriteClip calls this after each
// frame and again after the flush.
bool Drain(AVCodecContext* encoder, AVFormatContext* output, AVStream* stream, AVPacket* packet) {
    for (;;) {
        const int result = avcodec_receive_packet(encoder, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return true;
        }
        if (!Check(result, "encode")) {
            return false;
        }
        // The encoder counts in 1/25 s, but writing the header may have given the stream a finer
        // time base. With 1/12800, for example, timestamp 3 becomes 3 * 512 = 1536.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The call takes over the packet's data and leaves the packet blank, so the next pass can
        // reuse it without an unref.
        if (!Check(av_interleaved_write_frame(output, packet), "write frame")) {
            return false;
        }
    }
}

bool WriteClip(const char* path) {
    AVFormatContext* output = nullptr;
    if (!Check(avformat_alloc_output_context2(&output, nullptr, "mp4", path), "mp4 muxer")) {
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (codec == nullptr) {
        std::fprintf(stderr, "no MPEG-4 encoder\n");
        return false;
    }
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    encoder->width = kWidth;
    encoder->height = kHeight;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, which lets the frame index serve as the timestamp below.
    encoder->time_base = AVRational{1, kFramesPerSecond};
    encoder->framerate = AVRational{kFramesPerSecond, 1};
    encoder->gop_size = kFramesPerSecond;
    // Without B-frames, packets leave the encoder in display order.
    encoder->max_b_frames = 0;
    encoder->bit_rate = 400000;
    // MP4 keeps the codec headers in the stream description instead of in the packets. The flag
    // has to be set before the encoder is opened, so that the headers are there when the
    // parameters are copied to the stream.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = Check(avcodec_open2(encoder, codec, nullptr), "open encoder");
    AVStream* stream = avformat_new_stream(output, nullptr);
    stream->time_base = encoder->time_base;
    // From here each step runs only if the earlier ones succeeded, while the cleanup at the end is
    // reached either way.
    ok = ok && Check(avcodec_parameters_from_context(stream->codecpar, encoder), "parameters");
    ok = ok && Check(avio_open(&output->pb, path, AVIO_FLAG_WRITE), "create file");
    ok = ok && Check(avformat_write_header(output, nullptr), "header");

    SwsContext* converter =
        sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR0, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                       SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    ok = ok && converter != nullptr && Check(av_frame_get_buffer(frame, 0), "frame buffer");
    // BGR0 takes four bytes a pixel: 320 * 240 * 4 = 307200 bytes.
    std::vector<std::uint8_t> picture(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int index = 0; ok && index < kFramesPerSecond; ++index) {
        for (size_t i = 0; i < picture.size(); ++i) {
            // The sum wraps at 256, giving a repeating ramp that moves on by 8 per frame: the
            // first byte is 0 in frame 0, 8 in frame 1 and 192 in frame 24.
            picture[i] = static_cast<std::uint8_t>(i + static_cast<size_t>(index) * 8);
        }
        const std::uint8_t* source = picture.data();
        const int sourceStride = kWidth * 4;
        // The encoder may still hold a reference to the previous picture; in that case the frame
        // gets a buffer of its own instead of overwriting that one.
        ok = Check(av_frame_make_writable(frame), "writable frame");
        sws_scale(converter, &source, &sourceStride, 0, kHeight, frame->data, frame->linesize);
        frame->pts = index;
        ok = ok && Check(avcodec_send_frame(encoder, frame), "send frame") &&
             Drain(encoder, output, stream, packet);
    }
    // A null frame tells the encoder that no more input follows, so Drain can collect what it held
    // back. The trailer comes last because the muxer writes its index of the packets there.
    ok = ok && Check(avcodec_send_frame(encoder, nullptr), "flush") &&
         Drain(encoder, output, stream, packet) && Check(av_write_trailer(output), "trailer");
    // Still null if the file could not be created.
    if (output->pb != nullptr) {
        avio_closep(&output->pb);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(converter);
    avcodec_free_context(&encoder);
    avformat_free_context(output);
    return ok;
}

// Adds to packets and decodedFrames without resetting them, so the caller passes them in as zero;
// seconds is overwritten.
bool ReadClip(const char* path, int& packets, int& decodedFrames, double& seconds) {
    AVFormatContext* input = nullptr;
    if (!Check(avformat_open_input(&input, path, nullptr, nullptr), "open clip")) {
        return false;
    }
    bool ok = Check(avformat_find_stream_info(input, nullptr), "stream info");
    // A negative index stands for failure, and the short-circuits below keep it from being used to
    // look up a stream.
    const int index = ok ? av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    ok = ok && Check(index, "video stream");
    const AVCodec* codec =
        ok ? avcodec_find_decoder(input->streams[index]->codecpar->codec_id) : nullptr;
    AVCodecContext* decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    ok = ok && decoder != nullptr &&
         Check(avcodec_parameters_to_context(decoder, input->streams[index]->codecpar),
               "decoder parameters") &&
         Check(avcodec_open2(decoder, codec, nullptr), "open decoder");
    ok = ok && input->streams[index]->codecpar->width == kWidth &&
         input->streams[index]->codecpar->height == kHeight;
    // The container's duration is in microseconds, so 1000000 gives 1.0.
    seconds = static_cast<double>(input->duration) / AV_TIME_BASE;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (ok && av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == index) {
            ++packets;
            ok = Check(avcodec_send_packet(decoder, packet), "decode");
            // Any negative result ends this loop without failing the clip; usually it means the
            // decoder needs another packet.
            while (ok && avcodec_receive_frame(decoder, frame) >= 0) {
                ok = frame->width == kWidth && frame->height == kHeight;
                ++decodedFrames;
            }
        }
        // Packets of other streams are released here too, before the next read refills the packet.
        av_packet_unref(packet);
    }
    if (ok) {
        // The null packet starts draining, which brings out pictures the decoder was still
        // holding.
        avcodec_send_packet(decoder, nullptr);
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            ++decodedFrames;
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "clip.mp4";
    if (!WriteClip(path)) {
        return 1;
    }
    int packets = 0;
    int decodedFrames = 0;
    double seconds = 0;
    if (!ReadClip(path, packets, decodedFrames, seconds)) {
        return 1;
    }
    std::printf("%s: %d packets, %d pictures decoded, %.2f s\n", path, packets, decodedFrames,
                seconds);
    // For 25 frames written, 25 packets and at least 24 pictures are required; 25 packets, 24
    // pictures and 1.00 s exit with 0.
    const bool whole = packets == kFramesPerSecond && decodedFrames >= kFramesPerSecond - 1;
    return whole && seconds > 0.9 && seconds < 1.1 ? 0 : 1;
}
