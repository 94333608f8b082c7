// An MP4 file of frames: encoded with FFmpeg's H.264 encoder (libx264) when
// the installed libavcodec has one, else its MPEG-4 Part 2 encoder, and muxed
// with libavformat. One thread at a time.
#pragma once

#include <memory>
#include <string>

#include "frame_image.h"

struct AVFrame;

namespace vidrexsdk {

class Mp4Writer {
    struct State;

  public:
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // Creates `path` for frames of width x height at framesPerSecond. Null
    // with a description in `problem` when no encoder is found or the file
    // cannot be made.
    static std::unique_ptr<Mp4Writer> Create(const std::string& path, int width, int height,
                                             int framesPerSecond, std::string& problem);

    // The next frame, of the size given to Create. False on failure, with a
    // description in `problem`.
    bool Add(const FrameImage& image, std::string& problem);
    // Drains the encoder and completes the file. False on failure.
    bool Finish(std::string& problem);

    // The encoder chosen, for descriptions.
    const char* EncoderName() const;

    // For Create only: State cannot be named outside the class.
    explicit Mp4Writer(std::unique_ptr<State> state);

  private:
    bool Send(const AVFrame* frame, std::string& problem);

    std::unique_ptr<State> state_;
};

}  // namespace vidrexsdk
