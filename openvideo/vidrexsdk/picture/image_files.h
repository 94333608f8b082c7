// Snapshot files of a frame, written with stb_image_write.
#pragma once

#include "frame_image.h"

namespace vidrexsdk {

// Write the image to `path` (a path of the platform's, in the ANSI code
// page). True when the whole file is there. The picture goes to a file of
// its own beside `path` first, which then takes the place of what was at
// `path` in one step: a failure (a missing or read-only folder, a full
// disk, a folder at `path`) leaves whatever was there as it was, and
// removes nothing but the file it made.
bool WriteJpeg(const FrameImage& image, const char* path);
bool WriteBmp(const FrameImage& image, const char* path);

}  // namespace vidrexsdk
