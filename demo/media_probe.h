// What FFmpeg's libraries make of a media file.
#pragma once

#include <filesystem>
#include <string>

namespace demo {

struct MediaInfo {
    double durationSeconds = 0;
    int videoStreams = 0;
    int width = 0;
    int height = 0;
};

// Opens the file with libavformat and reads its stream information; false
// with `error` when it is not a readable media file.
bool ProbeMedia(const std::filesystem::path& path, MediaInfo& info, std::string& error);

}  // namespace demo
