#include "media/ffmpeg_error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace vidrexsdk {

std::string FfmpegErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

std::string DescribeAvError(const std::string& what, int error) {
    // Appended piece by piece: GCC 12 at -O3 warns of an overlapping copy
    // in `what + ": " + text` (a false -Wrestrict).
    std::string description = what;
    description += ": ";
    description += FfmpegErrorText(error);
    return description;
}

}  // namespace vidrexsdk
