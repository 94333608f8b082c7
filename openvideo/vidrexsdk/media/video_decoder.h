// The decoder of one video stream (libavcodec). It decodes on the calling
// thread, the stream's own, unless the picture is larger than 1080p: only
// then does it take FFmpeg's frame threads, which a stream of that size
// needs to keep its rate.
//
// Threads: one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "media/ffmpeg_owners.h"

namespace vidrexsdk {

class VideoDecoder {
  public:
    // Null, with `problem` set, when the codec has no decoder here or cannot
    // be opened with these parameters. The picture's size chooses the
    // threads: the parameters' own, or `width` by `height` when given (a
    // camera's description may leave the size to the first picture).
    static std::unique_ptr<VideoDecoder> Open(const AVCodecParameters& parameters,
                                              AVRational timeBase, std::string& problem,
                                              int width = 0, int height = 0);
    // True when a picture of this size needs more threads than this decoder
    // has.
    bool NeedsMoreThreadsFor(int width, int height) const;

    // avcodec_send_packet and avcodec_receive_frame: 0, AVERROR(EAGAIN),
    // AVERROR_EOF or a decoding error.
    int Send(const AVPacket& packet);
    // No more packets: Receive gives the frames still inside, then
    // AVERROR_EOF until Flush.
    int SendEnd();
    int Receive(AVFrame& frame);
    // Forgets every frame in flight (a new start: a loop, a reconnection).
    void Flush();

    // The threads the decoder runs on: 1 up to 1080p.
    int Threads() const { return context_->thread_count; }

  private:
    explicit VideoDecoder(unique_codec_context context) : context_(std::move(context)) {}

    unique_codec_context context_;
};

// True when a decoded frame is damaged: concealed errors, or a picture built
// on a reference that was lost.
bool DamagedFrame(const AVFrame& frame);

}  // namespace vidrexsdk
