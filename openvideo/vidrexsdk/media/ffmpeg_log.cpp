#include "media/ffmpeg_log.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace vidrexsdk {

void QuietFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        // AV_LOG_INFO is FFmpeg's own default: any other level is the host's
        // choice and stays.
        if (av_log_get_level() == AV_LOG_INFO) {
            av_log_set_level(AV_LOG_QUIET);
        }
    });
}

}  // namespace vidrexsdk
