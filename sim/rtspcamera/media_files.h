// Short media files made by the ffmpeg program from its lavfi test sources,
// for cameras to serve and channels to play: a moving test picture with a
// clock and a tone, at a camera's size, rate and bit rate, one key frame a
// second. Each file is made once and kept in a cache folder (the build
// folder's), so a test program pays for it once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rtspcamera {

struct MediaSpec {
    int width = 640;
    int height = 360;
    std::string video = "h264";  // h264, h265, mpeg4 (for refusals) or none
    std::string audio = "aac";   // aac, pcmu, pcma or none
    int seconds = 10;
    int framesPerSecond = 25;
    std::string container = "mkv";  // mkv, mp4 or ts
    // Camera-like bit rates by size, unless given (kilobits a second).
    int kilobitsPerSecond = 0;

    // The cached file's name, which says all of the above.
    std::string FileName() const;
};

// The file for `spec` in `cacheFolder`, made now when it is not there yet
// (written under a temporary name and renamed, so programs running at the
// same time never see half a file). Nothing, with `error` set, when the
// ffmpeg program failed.
std::optional<std::filesystem::path> MakeMedia(const MediaSpec& spec,
                                               const std::filesystem::path& cacheFolder,
                                               std::string& error);

// The cache folder of the build (a compile-time setting), made on first use.
std::filesystem::path MediaCacheFolder();

}  // namespace rtspcamera
