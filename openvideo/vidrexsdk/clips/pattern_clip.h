// The test pattern's clips: the range's frames drawn, encoded and muxed into
// an MP4 file (kClipWidth by kClipHeight at kClipFramesPerSecond, exactly as
// long as the range).
#pragma once

#include "clips/clip_download.h"
#include "devices/time_text.h"

namespace vidrexsdk {

// A maker for the frames of `channel` from `start` to `end` (after start) on
// the device's clock.
ClipMaker PatternClipMaker(LONG channel, Millis start, Millis end);

}  // namespace vidrexsdk
