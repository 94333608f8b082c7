// Clips of recorded segments by stream copy: the packets of a range are
// copied into one MP4 file as they were recorded, without decoding, across
// segment boundaries and gaps. The clip starts at the key frame at or before
// the range's start (or at the first recorded frame after it) and ends with
// the last frame that begins before the range's end; its timeline is the
// recorder's clock from that key frame on, so a gap in the recordings is a
// gap in the clip. Video is copied; audio too when MP4 can hold its codec.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clips/clip_download.h"
#include "recordings/recording_set.h"

namespace vidrexsdk {

// Whether [from, to) of `set` can be copied into one clip: nothing (it can),
// or a result of vidrexsdk.h with a description (nothing recorded there, or
// the video changes format on the way).
struct ClipRefusal {
    LONG error = 0;
    std::string description;
};
std::optional<ClipRefusal> CheckRecordingClip(const RecordingSet& set, Micros from, Micros to);

// A maker of that clip; progress is in percent of the bytes the range holds
// in its segment files.
ClipMaker RecordingClipMaker(std::shared_ptr<const RecordingSet> set, Micros from, Micros to);

}  // namespace vidrexsdk
