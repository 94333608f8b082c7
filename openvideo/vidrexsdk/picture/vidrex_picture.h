// The library's VidrexPicture: one captured frame, saved on request.
#pragma once

#include <mutex>

#include "frame_image.h"
#include "sdk/vidrex.h"

namespace vidrexsdk {

class VidrexPicture final : public ::VidrexPicture {
  public:
    VidrexPicture() = default;
    ~VidrexPicture() = default;

    // Any thread. Replaces the held frame (Vidrex::CapturePicture).
    void Hold(FrameImage image);

    // Any thread. 0 when the file was written; kNoStream when nothing was
    // captured yet, kFileError when the path is null, empty or not writable.
    LONG SaveImage(const char* fileName) override;  // BMP, 24-bit
    LONG SaveJpeg(const char* fileName) override;   // JPEG, quality 90

  private:
    template <typename Writer>
    LONG Save(const char* fileName, Writer write);

    std::mutex mutex_;
    FrameImage image_;  // guarded by mutex_
};

}  // namespace vidrexsdk
