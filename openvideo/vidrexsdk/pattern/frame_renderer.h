// The picture of a channel that names no source: a test pattern (colour
// bars over a grey ramp, and a marker that moves with the frame time), "CH n"
// and the frame time burned in, then the digital zoom. The window, snapshots and clips all
// draw their frames with this one function.
#pragma once

#include <string>

#include "devices/time_text.h"
#include "frame_image.h"
#include "platform/win32/win32.h"

namespace vidrexsdk {

struct FrameSpec {
    int width = 0;
    int height = 0;
    LONG channel = 0;
    Millis time = 0;      // on the device's clock; the marker's place follows it
    LONG zoomScale = 10;  // 10..80: magnification zoomScale / 10 about the centre
};

// Thread-safe (no shared state). A size of 0 in either direction gives an
// empty image.
FrameImage RenderFrame(const FrameSpec& spec);

}  // namespace vidrexsdk
