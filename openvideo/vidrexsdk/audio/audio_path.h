// One Vidrex's received audio: the stream's track is decoded, converted and
// played on the system's audio device while the audio is on
// (SetAudioStream), at the receive level and mute (SetAudioRcvVolumeLevel,
// SetAudioRcvMute).
//
// The device is open only while the audio is on and the open stream has a
// track the library plays; a stream without audio is silent, not an error.
// A track the library does not play (a codec other than AAC and G.711), or a
// system without an audio device, is reported once each time the audio
// would start, through the problem report.
//
// Threads: SetOn, SetLevel and SetMute from any thread; the AudioSink calls
// from the stream thread. The device's own thread pulls samples; it takes
// only the sample queue's lock, so closing the device under this object's
// lock cannot deadlock. The problem report runs on the thread that meets the
// problem, under this object's lock: it must only queue the report.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_decoder.h"
#include "audio/audio_output.h"
#include "audio/audio_sink.h"
#include "audio/receive_volume.h"
#include "audio/sample_fifo.h"
#include "platform/win32/win32.h"

namespace vidrexsdk {

struct AudioProblemReport {
    // `code` is one of the library's error codes (vidrexsdk.h).
    void (*report)(void* context, LONG code, const std::string& description) = nullptr;
    void* context = nullptr;
};

class AudioPath final : public AudioSink {
  public:
    explicit AudioPath(AudioProblemReport report);
    // Closes the device. The stream thread must have stopped calling.
    ~AudioPath() override;
    AudioPath(const AudioPath&) = delete;
    AudioPath& operator=(const AudioPath&) = delete;

    void SetOn(bool on);
    // 0..ReceiveVolume::kMaxLevel, linear in amplitude.
    void SetLevel(int level);
    void SetMute(bool mute);

    void BeginAudio(const AVCodecParameters& codec, AVRational timeBase) override;
    void PushAudio(const AVPacket& packet) override;
    void EndAudio() override;

  private:
    static void Pull(void* context, Sample* samples, std::size_t count);
    // Both with mutex_ held.
    void StartLocked();
    void StopLocked();

    const AudioProblemReport report_;
    // Read by the device's thread: declared before the device, so they
    // outlive it.
    SampleFifo fifo_;
    ReceiveVolume volume_;

    std::mutex mutex_;
    // Guarded by mutex_:
    bool on_ = false;
    bool trackOpen_ = false;    // between BeginAudio and EndAudio
    std::string trackProblem_;  // why the open track cannot be played
    std::unique_ptr<AudioDecoder> decoder_;
    bool skippedPackets_ = false;          // packets went by undecoded while the device was shut
    std::vector<Sample> decoded_;          // one packet's samples, reused
    std::unique_ptr<AudioOutput> output_;  // last: closed first
};

}  // namespace vidrexsdk
