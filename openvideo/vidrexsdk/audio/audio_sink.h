// What a stream's demux thread hands its audio to: the audio track's codec
// parameters once, then its packets as they are read.
//
// Threads: the calls of one stream come from one thread, in the order
// BeginAudio, PushAudio..., EndAudio; a stream without audio makes none of
// them. The packets and parameters are the caller's: a sink copies what it
// keeps. A sink never blocks the stream thread for longer than decoding one
// packet, and reports its own problems (it never throws).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vidrexsdk {

class AudioSink {
  public:
    virtual ~AudioSink() = default;

    // The stream's audio track, before its first packet. `timeBase` is the
    // time base of the packets' timestamps.
    virtual void BeginAudio(const AVCodecParameters& codec, AVRational timeBase) = 0;
    // One packet of the track given to BeginAudio.
    virtual void PushAudio(const AVPacket& packet) = 0;
    // The stream has ended, or lost its link: what was queued is dropped.
    virtual void EndAudio() = 0;

  protected:
    AudioSink() = default;
    AudioSink(const AudioSink&) = default;
    AudioSink& operator=(const AudioSink&) = default;
};

}  // namespace vidrexsdk
