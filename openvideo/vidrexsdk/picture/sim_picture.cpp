/*
 * Keeps the last frame it was handed and writes it out as BMP or JPEG when asked.
 */
#include "picture/sim_picture.h"

#include <utility>

#include "picture/image_files.h"
#include "vidrexsdk.h"

namespace vidrexsdk {

void SimPicture::Hold(FrameImage image) {
    const std::lock_guard lock(mutex_);
    image_ = std::move(image);
}

template <typename Writer>
LONG SimPicture::Save(const char* fileName, Writer write) {
    FrameImage image;
    {
        const std::lock_guard lock(mutex_);
        // Copied so that the slow encoding and file writing run unlocked and Hold need not wait
        // for them.
        image = image_;
    }
    if (image.empty()) {
        return kNoStream;
    }
    return write(image, fileName) ? kOk : kFileError;
}

LONG SimPicture::SaveImage(const char* fileName) {
    return Save(fileName, WriteBmp);
}

LONG SimPicture::SaveJpeg(const char* fileName) {
    return Save(fileName, WriteJpeg);
}

}  // namespace vidrexsdk
