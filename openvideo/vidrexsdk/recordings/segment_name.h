// The names a recorder gives its segment files, "YYYYMMDD-HHMMSS.<ext>": the
// time the segment starts, on the recorder's own clock (its local time), and
// the container its extension names. The `ffmpeg` program's segment muxer
// makes such names with -strftime 1 and "%Y%m%d-%H%M%S.mp4".
#pragma once

#include <optional>
#include <string_view>

#include "devices/time_text.h"

namespace vidrexsdk {

enum class SegmentContainer { kMp4, kMatroska, kMpegTs };

struct SegmentName {
    Millis start = 0;  // whole seconds
    SegmentContainer container = SegmentContainer::kMp4;
};

// The start and container of a segment named as above, with the extension
// "mp4", "mkv" or "ts" in any case and a real calendar time. Anything else
// (other files a recorder keeps beside its segments) gives nothing. Pure.
std::optional<SegmentName> ParseSegmentName(std::string_view name);

// The container of a file name's extension, whatever the rest of the name.
std::optional<SegmentContainer> ContainerOfName(std::string_view name);

}  // namespace vidrexsdk
