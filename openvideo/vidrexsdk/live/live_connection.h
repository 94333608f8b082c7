// One connection of a live stream to its source, from opening it to losing
// it: read, pace (a file), decode, show, route the audio. It lives on the
// stream's thread only; what it shows and reports goes through its
// LiveStream. Private to the live stream.
#pragma once

#include <memory>
#include <string>

#include "audio/audio_sink.h"
#include "live/file_pacer.h"
#include "live/live_stream.h"
#include "media/ffmpeg_owners.h"
#include "media/media_input.h"
#include "media/video_decoder.h"

namespace vidrexsdk {

// How one attempt to play the source ended.
struct LiveStream::Attempt {
    enum Outcome { kStopRequested, kRetry, kGiveUp } outcome = kStopRequested;
    LONG error = kOk;
    std::string description;  // without the retry's wait
    bool showedPicture = false;
};

// One connection to the source, from opening it to losing it: read, decode,
// paint, route the audio. Lives on the stream's thread.
class LiveStream::Player {
  public:
    Player(LiveStream& stream, std::unique_ptr<MediaInput> input,
           std::unique_ptr<VideoDecoder> decoder);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    Attempt Play();

  private:
    bool Ok() const { return packet_ && frame_; }
    Attempt Stopped() const { return {Attempt::kStopRequested, kOk, {}, showedPicture_}; }
    void Route(const AVPacket& packet);
    // False when stopped while waiting.
    bool Pace(const AVPacket& packet);
    void Decode(const AVPacket& packet);
    void Show(const AVFrame& frame);
    void Damaged();
    void Restart();

    LiveStream& stream_;
    std::unique_ptr<MediaInput> input_;
    std::unique_ptr<VideoDecoder> decoder_;
    const bool camera_;
    FilePacer pacer_;
    unique_packet packet_{av_packet_alloc()};
    unique_frame frame_{av_frame_alloc()};
    std::unique_ptr<AudioSink> sink_;
    bool sinkFailed_ = false;
    bool audioWasOn_ = false;
    // Packets are skipped until a key frame: at the start, after a pause,
    // and after damage.
    bool needKey_ = true;
    // After damage, frames are dropped until one from a key frame decodes
    // whole; one error is reported for the whole damaged stretch.
    bool damaged_ = false;
    bool showedPicture_ = false;
    std::int64_t framesThisPass_ = 0;
};

}  // namespace vidrexsdk
