// Decodes a stream's AAC or G.711 (mu-law, A-law) audio with libavcodec and
// converts it with libswresample to the output format (audio_format.h).
//
// Threads: one at a time (the stream thread that feeds it).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_format.h"
#include "media/ffmpeg_owners.h"

namespace vidrexsdk {

class AudioDecoder {
  public:
    // Null, with the reason in `problem`, for a codec the library does not
    // play (anything but AAC and G.711) or one libavcodec cannot open.
    // `timeBase` is the time base of the packets' timestamps.
    static std::unique_ptr<AudioDecoder> Open(const AVCodecParameters& codec, AVRational timeBase,
                                              std::string& problem);

    // Appends the packet's audio, in the output format, to `out`. False when
    // the packet cannot be decoded: it is skipped, and later packets decode
    // on their own.
    bool Decode(const AVPacket& packet, std::vector<Sample>& out);

    // Forgets what the decoder and the resampler hold from earlier packets,
    // for a stream that resumes after a gap.
    void Reset();

    explicit AudioDecoder(unique_codec_context context);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

  private:
    bool Convert(const AVFrame& frame, std::vector<Sample>& out);
    bool ConfigureResampler(const AVFrame& frame);

    unique_codec_context context_;
    unique_frame frame_;
    unique_swr_context resampler_;
    // What resampler_ was configured for.
    int inputFormat_ = -1;
    int inputRate_ = 0;
    AVChannelLayout inputLayout_{};
};

}  // namespace vidrexsdk
