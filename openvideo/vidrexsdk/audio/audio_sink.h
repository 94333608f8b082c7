// The audio path of one stream. The stream's thread hands the sink the
// packets of the stream's audio, in order, while the player's audio is on;
// the sink decodes them and plays them on the platform's output at the
// receive volume and mute the host sets.
//
// Threads: Open, Push, Flush and Close are called on the stream's thread
// only, one at a time, in the order Open, Push/Flush..., Close (then Open
// again after a reconnect). The controls are written by the host's threads
// (SetAudioStream, SetAudioRcvVolumeLevel, SetAudioRcvMute) and may be read
// by the sink on any thread of its own. Destroying the sink stops its output
// and its threads before the destructor returns.
#pragma once

#include <atomic>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavcodec/packet.h>
#include <libavutil/rational.h>
}

#include "platform/win32/win32.h"

namespace vidrexsdk {

// Where a sink reports what it meets while playing (the system's audio
// device cannot be opened): `code` is one of the library's error codes
// (vidrexsdk.h). Called on the stream's thread; it must only queue the
// report, never call back into the sink.
struct AudioProblemReport {
    void (*report)(void* context, LONG code, const std::string& description) = nullptr;
    void* context = nullptr;
};

// What the host chose for the received audio of one Vidrex, and where its
// problems go (set once, before the first stream opens).
struct AudioControls {
    std::atomic<bool> on{false};            // SetAudioStream
    std::atomic<LONG> receiveLevel{100};    // SetAudioRcvVolumeLevel, 0..100
    std::atomic<bool> receiveMuted{false};  // SetAudioRcvMute
    AudioProblemReport problems;
};

class AudioSink {
  public:
    virtual ~AudioSink() = default;

    // Prepares for the stream's audio: its codec parameters and the time base
    // of the packets' timestamps. False, with `problem` set to a text for the
    // host (no password, no address), when this audio cannot be played; the
    // stream then plays without sound and pushes nothing.
    virtual bool Open(const AVCodecParameters& parameters, AVRational timeBase,
                      std::string& problem) = 0;
    // One packet of the stream's audio. The packet stays the caller's: a sink
    // that keeps it takes its own reference (av_packet_ref).
    virtual void Push(const AVPacket& packet) = 0;
    // Drops whatever is decoded or queued and not yet heard: the audio was
    // switched off, a media file looped, or the link was lost.
    virtual void Flush() = 0;
    // Stops the output; nothing is played after it returns.
    virtual void Close() = 0;

    AudioSink() = default;
    AudioSink(const AudioSink&) = delete;
    AudioSink& operator=(const AudioSink&) = delete;
};

// The platform's audio output for one stream, reading `controls` for the
// on/off switch, the level and the mute. Never null.
//
// It plays AAC and G.711 (mu-law, A-law): Open refuses anything else. The
// system's audio device (audio_output.h) is open only while the audio is on
// and packets come: the first packet after the audio came on opens it, and
// a Flush or a Close while the audio is off closes it. A device that cannot
// be opened is reported once through `controls->problems`, and tried again
// the next time the audio comes on. Turned off, the device falls silent at
// once, before the stream's thread notices.
std::unique_ptr<AudioSink> CreateAudioSink(std::shared_ptr<const AudioControls> controls);

}  // namespace vidrexsdk
