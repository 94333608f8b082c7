// Snapshot files of a frame, written with stb_image_write.
#pragma once

#include "frame_image.h"

namespace vidrexsdk {

// Write the image to `path` as given (no drive-letter mapping). True when the
// whole file was written; a failed write may leave a partial file behind,
// which is removed.
bool WriteJpeg(const FrameImage& image, const char* path);
bool WriteBmp(const FrameImage& image, const char* path);

}  // namespace vidrexsdk
