// One segment file opened with libavformat: its video stream (and first
// audio stream, if any) and the origin of its timestamps. FFmpeg takes
// UTF-8 paths on every platform. One thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "media/ffmpeg_owners.h"

namespace vidrexsdk {

struct OpenedSegment {
    unique_input_context input;
    int videoIndex = -1;
    int audioIndex = -1;  // -1 without audio
    // The video stream's first presentation time, in its time base: the
    // instant the segment's name (or index line) gives a wall time to.
    std::int64_t originPts = 0;

    AVStream* Video() const { return input->streams[videoIndex]; }
    AVStream* Audio() const { return audioIndex < 0 ? nullptr : input->streams[audioIndex]; }
};

// Nothing, with a description in `problem`, when the file cannot be opened,
// its header is damaged or it holds no video stream.
std::optional<OpenedSegment> OpenSegment(const std::string& path, std::string& problem);

}  // namespace vidrexsdk
