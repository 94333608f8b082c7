/*
 * Holds one frame under a mutex and saves it to a BMP or JPEG file, through a common Save that
 * takes the writer as a parameter.
 */
#include "picture/vidrex_picture.h"

#include <utility>

#include "picture/image_files.h"
#include "vidrexsdk.h"

namespace vidrexsdk {

void VidrexPicture::Hold(FrameImage image) {
    const std::lock_guard lock(mutex_);
    image_ = std::move(image);
}

template <typename Writer>
LONG VidrexPicture::Save(const char* fileName, Writer write) {
    FrameImage image;
    {
        const std::lock_guard lock(mutex_);
        // Saving works on this copy, so a frame held meanwhile does not change the file being
        // written.
        image = image_;
    }
    if (image.empty()) {
        return kNoStream;
    }
    return write(image, fileName) ? kOk : kFileError;
}

LONG VidrexPicture::SaveImage(const char* fileName) {
    return Save(fileName, WriteBmp);
}

LONG VidrexPicture::SaveJpeg(const char* fileName) {
    return Save(fileName, WriteJpeg);
}

}  // namespace vidrexsdk
