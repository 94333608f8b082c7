/*
 * Reads a clip back in three independent ways: container facts with a packet count, a full decode
 * that counts pictures and errors, and the byte position of each video packet. Each function opens
 * the file for itself and follows the one video stream FFmpeg picks as best. Failures to open or
 * to find video show in the returned value, not as test failures, so the caller has to check it.
 */
#include "clip_inspection.h"

#include "media/media_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vidrexsdk_test {

// `opened` turns true only once a video stream is found; a readable file without one returns the
// defaults. The frame count comes from reading every packet to the end, not from a number in the
// header, and nothing is decoded.
ClipInfo InspectClip(const std::string& path) {
    ClipInfo info;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        return info;
    }
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0) {
            info.opened = true;
            // The container's duration is in units of 1/AV_TIME_BASE second: 2500000 gives 2.5.
            info.seconds = static_cast<double>(input->duration) / AV_TIME_BASE;
            info.width = input->streams[index]->codecpar->width;
            info.height = input->streams[index]->codecpar->height;
            info.codec = avcodec_get_name(input->streams[index]->codecpar->codec_id);
            AVPacket* packet = av_packet_alloc();
            while (av_read_frame(input, packet) >= 0) {
                if (packet->stream_index == index) {
                    ++info.frames;
                }
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
    }
    avformat_close_input(&input);
    return info;
}

ClipDecode DecodeClip(const std::string& path) {
    ClipDecode result;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(input, nullptr) < 0) {
        // Also reached when opening failed; the pointer is null then, which avformat_close_input
        // accepts.
        avformat_close_input(&input);
        result.errors = 1;
        return result;
    }
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    // With no video stream or no decoder for it, codec stays null and so does the decoder; the
    // check below handles both cases, and avcodec_free_context accepts the null pointer.
    AVCodecContext* decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (index < 0 || decoder == nullptr ||
        avcodec_parameters_to_context(decoder, input->streams[index]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
        result.errors = 1;
        return result;
    }
    // Damage the decoder would conceal counts as an error too.
    decoder->err_recognition = AV_EF_EXPLODE;
    const AVRational base = input->streams[index]->time_base;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may yield no picture or several, so this takes all that are ready. It runs after
    // each packet because a decoder whose output is full refuses the next one, which would be
    // counted as an error.
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            const double seconds = static_cast<double>(frame->best_effort_timestamp) * av_q2d(base);
            // The count is raised further down, so zero here marks the first picture.
            if (result.frames == 0) {
                result.firstSeconds = seconds;
            }
            result.lastSeconds = seconds;
            ++result.frames;
            // A picture handed out but marked as damaged counts both as a frame and as an error.
            if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
                ++result.errors;
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) < 0) {
            ++result.errors;
        }
        av_packet_unref(packet);
        drain();
    }
    // A null packet tells the decoder that the input has ended, so it releases the pictures it
    // still holds back for reordering; without it the last ones would be missing from the count.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return result;
}

// Places come in the order packets are stored, which is decoding order and can differ from display
// order. FFmpeg gives position -1 when it does not know the byte. An unreadable file or one
// without video gives an empty list.
std::vector<VideoPacketPlace> VideoPacketPlaces(const std::string& path) {
    std::vector<VideoPacketPlace> places;
    vidrexsdk::unique_input_context input;
    if (vidrexsdk::OpenMediaFile(path, input) < 0 ||
        avformat_find_stream_info(input.get(), nullptr) < 0) {
        return places;
    }
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const vidrexsdk::unique_packet packet(av_packet_alloc());
    while (index >= 0 && packet && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            places.push_back({packet->pos, (packet->flags & AV_PKT_FLAG_KEY) != 0});
        }
        av_packet_unref(packet.get());
    }
    return places;
}

}  // namespace vidrexsdk_test
