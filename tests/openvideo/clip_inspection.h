// Reads an MP4 clip back with FFmpeg's libraries: what its container says,
// and a decode of every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vidrexsdk_test {

struct ClipInfo {
    bool opened = false;
    double seconds = 0;  // the container's duration
    int width = 0;
    int height = 0;
    long long frames = 0;  // video packets
    std::string codec;     // the video codec's name
};

ClipInfo InspectClip(const std::string& path);

struct ClipDecode {
    long long frames = 0;     // pictures decoded
    int errors = 0;           // packets or frames the decoder refused
    double firstSeconds = 0;  // the first and last picture's time
    double lastSeconds = 0;
};

// Decodes every video frame with libavcodec, as a player would.
ClipDecode DecodeClip(const std::string& path);

struct VideoPacketPlace {
    std::int64_t position = 0;  // the byte where the container's packet starts
    bool key = false;
};

// Where each video packet of a file starts, in order.
std::vector<VideoPacketPlace> VideoPacketPlaces(const std::string& path);

}  // namespace vidrexsdk_test
