// One opened source of video: a camera's RTSP stream or a media file,
// demuxed by libavformat with only what such a source may need (the RTSP
// demuxer over RTSP, RTP, UDP and TCP for a camera; the file protocol and
// the MP4, Matroska and MPEG-TS demuxers for a file), so an address or a file
// cannot make FFmpeg reach any other protocol or format. It chooses the
// video stream (H.264 or H.265) and, when there is one, the audio stream
// beside it; every other stream is discarded.
//
// Threads: one thread at a time (the stream's). Blocking calls end through
// the InterruptGate given to Open, which must outlive the input.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "media/ffmpeg_error.h"
#include "media/ffmpeg_owners.h"
#include "media/interrupt_gate.h"
#include "platform/secret_memory.h"

namespace vidrexsdk {

struct InputRequest {
    enum class Kind { kCamera, kFile };
    Kind kind = Kind::kFile;
    // A camera: its rtsp:// address with the credentials it is to be given.
    // A file: its path. A secret: never put into a message.
    SecretText url;
    bool udp = false;  // a camera's transport; TCP otherwise
    // A camera: how long connecting, or waiting for the next packet, may
    // take before the attempt ends.
    std::chrono::milliseconds timeout{5000};
};

// Why a source could not be opened, in the terms the library reports.
enum class InputProblem {
    kNone,
    kRefused,           // the camera refused the credentials (401, 403)
    kUnreachable,       // no answer, an error answer, or an unreadable file
    kNoVideo,           // no video stream
    kUnsupportedVideo,  // video that is neither H.264 nor H.265
};

struct InputFailure {
    InputProblem problem = InputProblem::kNone;
    // What went wrong, for a host: FFmpeg's text of the error, never the
    // address or the credentials.
    std::string reason;
};

class MediaInput {
  public:
    // Connects (a camera) or opens (a file) and reads what the source is.
    // Null with `failure` set when it cannot be played.
    static std::unique_ptr<MediaInput> Open(const InputRequest& request, InterruptGate& gate,
                                            InputFailure& failure);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    const AVStream& Video() const { return *context_->streams[videoIndex_]; }
    int VideoIndex() const { return videoIndex_; }
    // Null without audio.
    const AVStream* Audio() const {
        return audioIndex_ < 0 ? nullptr : context_->streams[audioIndex_];
    }
    int AudioIndex() const { return audioIndex_; }

    // The next packet of the video or the audio stream: 0, AVERROR_EOF at the
    // end of a file or of a camera's stream, or another FFmpeg error (a
    // camera silent for longer than the timeout ends with AVERROR(ETIMEDOUT)).
    int Read(AVPacket& packet);
    // A file: back to its start. False when it cannot seek.
    bool Rewind();

  private:
    MediaInput(unique_input_context context, InterruptGate& gate, const InputRequest& request);

    unique_input_context context_;
    InterruptGate& gate_;
    const bool camera_;
    const std::chrono::milliseconds timeout_;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
};

// Opens the file at `path` (UTF-8) for demuxing the way MediaInput opens a
// media file: the file protocol and the MP4, Matroska and MPEG-TS demuxers
// alone, whatever the file's name or content, so a file cannot make FFmpeg
// open any other file or address. 0, or FFmpeg's error.
int OpenMediaFile(const std::string& path, unique_input_context& context);

}  // namespace vidrexsdk
